#include "platform/audio/audio.h"

#include <algorithm>
#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/base/log.h"

namespace dd::audio {
namespace {

struct State {
    std::unique_ptr<Backend> backend;  // null: silent
    bool initialised = false;
    float volume = 1.0f;
    float master = 1.0f;  // the player's setting
    std::vector<Source*> sources;
};

State& state() {
    static State s;
    return s;
}

Backend* backend() {
    return state().backend.get();
}

int newVoice() {
    return backend() != nullptr ? backend()->createVoice() : -1;
}

void freeVoice(int& voice) {
    if (voice >= 0 && backend() != nullptr) {
        backend()->destroyVoice(voice);
    }
    voice = -1;
}

}  // namespace

void init(bool silent) {
    State& s = state();
    if (s.initialised) {
        return;
    }
    s.initialised = true;
    if (!silent) {
        s.backend = openOpenAl();
    }
    if (!s.backend) {
        log::info(silent ? "Sound is off: running silent"
                         : "No audio device opened: running silent");
        return;
    }
    s.backend->setListenerGain(s.volume * s.master);
}

void shutdown() {
    State& s = state();
    for (Source* src : s.sources) {
        src->stop();
    }
    s.backend.reset();
    s.initialised = false;
}

bool isSilent() {
    return backend() == nullptr;
}

void setGlobalVolume(float volume) {
    state().volume = std::clamp(volume, 0.0f, 1.0f);
    if (backend() != nullptr) {
        backend()->setListenerGain(state().volume * state().master);
    }
}

void setMasterVolume(float volume) {
    state().master = std::clamp(volume, 0.0f, 1.0f);
    setGlobalVolume(state().volume);
}

float masterVolume() {
    return state().master;
}

float globalVolume() {
    return state().volume;
}

void update(double seconds) {
    // Copy: a source may be destroyed by nothing here, but advancing must not see additions.
    const auto sources = state().sources;
    for (Source* s : sources) {
        s->advance(seconds);
    }
}

Source::Source() {
    state().sources.push_back(this);
}

Source::~Source() {
    stop();
    auto& v = state().sources;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

void Source::setClip(ClipPtr clip) {
    if (clip == clip_) {
        return;
    }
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
