/*
 * Keeps the play state of sounds and mirrors it to an optional backend. A Source registers with
 * its Mixer on construction, and Mixer::update moves positions forward by elapsed time, so clips
 * end on schedule whether or not a device is open. A source reaches the backend through its mixer
 * pointer, and a voice of -1 means that a sound has no backend channel. The pointer becomes null
 * when the mixer goes first, so either side may be destroyed before the other.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/base/log.h"

namespace dd::audio {

Mixer::Mixer() = default;

Mixer::~Mixer() {
    // stop() hands voices back through mixer_, so it must run before the pointer is cleared;
    // backend_ is still alive here because members are destroyed after this body.
    for (Source* src : sources_) {
        src->stop();
        src->mixer_ = nullptr;
    }
}

void Mixer::openDevice(bool silent) {
    if (opened_) {
        return;
    }
    // Set before the attempt, so a failed or silent open is not retried by a later call.
    opened_ = true;
    if (!silent) {
        backend_ = openOpenAl();
    }
    if (!backend_) {
        log::info(silent ? "Sound is off: running silent"
                         : "No audio device opened: running silent");
        return;
    }
    // Volumes set before the device opened were only stored, so they are applied now.
    backend_->setListenerGain(volume_ * master_);
}

void Mixer::setGlobalVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (backend_ != nullptr) {
        backend_->setListenerGain(volume_ * master_);
    }
}

void Mixer::setMasterVolume(float volume) {
    master_ = std::clamp(volume, 0.0f, 1.0f);
    setGlobalVolume(volume_);
}

void Mixer::update(double seconds) {
    // Copy: a source may be destroyed by nothing here, but advancing must not see additions.
    const auto sources = sources_;
    for (Source* s : sources) {
        s->advance(seconds);
    }
}

Source::Source(Mixer& mixer) : mixer_(&mixer) {
    mixer.sources_.push_back(this);
}

Source::~Source() {
    stop();
    if (mixer_ != nullptr) {
        auto& v = mixer_->sources_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
}

int Source::newVoice() const {
    return backend() != nullptr ? backend()->createVoice() : -1;
}

void Source::freeVoice(int& voice) const {
    if (voice >= 0 && backend() != nullptr) {
        backend()->destroyVoice(voice);
    }
    voice = -1;
}

void Source::setClip(ClipPtr clip) {
    if (clip == clip_) {
        return;
    }
    // One-shots are left playing; only the clip's own voice is freed.
    if (clipPlaying_) {
        clipPlaying_ = false;
        position_ = 0.0;
        freeVoice(voice_);
    }
    clip_ = std::move(clip);
}

void Source::setLoop(bool loop) {
    loop_ = loop;
    pushState();
}

void Source::setVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    pushState();
}

void Source::setPitch(float pitch) {
    // The lower bound keeps playback moving forward, so a non-looping clip still reaches its end.
    pitch_ = std::clamp(pitch, 0.01f, 10.0f);
    pushState();
}

void Source::pushState() {
    if (backend() == nullptr) {
        return;
    }
    if (voice_ >= 0) {
        backend()->set(voice_, loop_, volume_, pitch_);
    }
    for (const auto& o : oneShots_) {
        if (o.voice >= 0) {
            backend()->set(o.voice, false, volume_ * o.scale, pitch_);
        }
    }
}

void Source::play() {
    if (!clip_ || clip_->empty()) {
        return;
    }
    clipPlaying_ = true;
    position_ = 0.0;
    if (voice_ < 0) {
        voice_ = newVoice();
    }
    if (voice_ >= 0) {
        backend()->start(voice_, clip_, loop_, volume_, pitch_);
    }
}

void Source::stop() {
    clipPlaying_ = false;
    position_ = 0.0;
    freeVoice(voice_);
    for (auto& o : oneShots_) {
        freeVoice(o.voice);
    }
    oneShots_.clear();
}

bool Source::isPlaying() const {
    return clipPlaying_ || !oneShots_.empty();
}

void Source::playOneShot(const ClipPtr& clip, float volumeScale) {
    if (!clip || clip->empty()) {
        return;
    }
    // Without a voice (-1) the entry is still kept and timed, so isPlaying() answers as it would
    // with sound.
    OneShot o{clip, 0.0, std::clamp(volumeScale, 0.0f, 1.0f), newVoice()};
    if (o.voice >= 0) {
        backend()->start(o.voice, clip, false, volume_ * o.scale, pitch_);
    }
    oneShots_.push_back(std::move(o));
}

void Source::advance(double seconds) {
    const double step = seconds * pitch_;
    if (clipPlaying_) {
        position_ += step;
        const double length = clip_->seconds();
        if (position_ >= length) {
            if (loop_ && length > 0.0) {
                // Drops whole loops and keeps the remainder: length 2 and position 5 give 5 - 2 *
                // 2 = 1.
                position_ -= length * static_cast<int>(position_ / length);
            } else {
                clipPlaying_ = false;
                position_ = 0.0;
                freeVoice(voice_);
            }
        }
    }
    for (auto it = oneShots_.begin(); it != oneShots_.end();) {
        it->position += step;
        if (it->position >= it->clip->seconds()) {
            freeVoice(it->voice);
            it = oneShots_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace dd::audio
