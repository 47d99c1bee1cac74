#pragma once
// The scene component of a sound source: a clip by resource path, loop, volume, pitch,
// play-on-awake, and one-shots that overlap. See platform/audio/audio.h.
#include <optional>
#include <string>

#include "platform/audio/audio.h"
#include "platform/object/component.h"

namespace dd {

class AudioSource : public Behaviour {
  public:
    std::string clip;  ///< resource path, "Sounds/EngineLoop"; "" for none
    bool loop = false;
    float volume = 1.0f;       ///< 0…1
    float pitch = 1.0f;        ///< speed and pitch multiplier
    bool playOnAwake = false;  ///< starts playing when the object first becomes active

    void awake() override;
    void onDisable() override;
    void lateUpdate() override;  // hands field changes to the source

    /// Plays `clip` from its start.
    void Play();
    /// Stops the clip and this source's one-shots.
    void Stop();
    /// True while the clip or a one-shot of this source sounds.
    bool isPlaying() const { return source_->isPlaying(); }
    /// Plays a clip once over whatever plays, at volume × volumeScale.
    void PlayOneShot(const audio::ClipPtr& clip, float volumeScale = 1.0f);
    /// Plays a clip by resource path once (what buttons call).
    void PlayOneShotByName(const std::string& clipPath);
    /// The source itself (tests, the vehicle's engine sound).
    audio::Source& source() { return *source_; }

  private:
    void attached() override;  // the source joins its engine's mixer
    void sync();
    std::optional<audio::Source> source_;
};

}  // namespace dd
