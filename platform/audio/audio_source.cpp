/*
 * Connects the component's public fields to an audio::Source. attached() creates that source in
 * the engine's mixer and has to run before the other methods, which use it. Play and PlayOneShot
 * copy the fields over first, while lateUpdate passes on loop, volume and pitch, so a new clip
 * path waits for the next play.
 */
#include "platform/audio/audio_source.h"

#include "platform/frame/engine.h"
#include "platform/object/type_registry.h"

namespace dd {

void AudioSource::attached() {
    source_.emplace(engine().audio());
}

void AudioSource::sync() {
    if (clip.empty()) {
        source_->setClip(nullptr);
    } else if (!source_->clip() || source_->clip()->name != clip) {
        // loadClip names even a missing clip after its path, so the name test above does not look
        // that path up again on each sync.
        source_->setClip(audio::loadClip(clip));
    }
    source_->setLoop(loop);
    source_->setVolume(volume);
    source_->setPitch(pitch);
}

void AudioSource::awake() {
    sync();
    if (playOnAwake) {
        Play();
    }
}

void AudioSource::onDisable() {
    source_->stop();
}

void AudioSource::lateUpdate() {
    // Components write volume and pitch every frame (the engine sound follows the RPM).
    if (source_->loop() != loop || source_->volume() != volume || source_->pitch() != pitch) {
        // The setters clamp, so a volume of 1.5 is stored as 1, still differs next frame and is
        // sent again.
        source_->setLoop(loop);
        source_->setVolume(volume);
        source_->setPitch(pitch);
    }
}

void AudioSource::Play() {
    sync();
    source_->play();
}

void AudioSource::Stop() {
    source_->stop();
}

void AudioSource::PlayOneShot(const audio::ClipPtr& c, float volumeScale) {
    sync();
    source_->playOneShot(c, volumeScale);
}

void AudioSource::PlayOneShotByName(const std::string& clipPath) {
    PlayOneShot(audio::loadClip(clipPath));
}

static const Register<AudioSource> registerAudioSource("AudioSource", [](auto& t) {
    t.field("clip", &AudioSource::clip);
    t.field("loop", &AudioSource::loop);
    t.field("volume", &AudioSource::volume);
    t.field("pitch", &AudioSource::pitch);
    t.field("playOnAwake", &AudioSource::playOnAwake);
    t.op("Play", &AudioSource::Play);
    t.op("Stop", &AudioSource::Stop);
    t.op("PlayOneShot", &AudioSource::PlayOneShotByName);
});

}  // namespace dd
