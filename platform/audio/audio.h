#pragma once
// Sound: one mixer per engine holds its sources, the global volume and the device. Play
// states are kept here, in game terms, and the backend (OpenAL Soft, or silence when no
// device is open) only mirrors them, so a silent run reports exactly what a run with sound
// would.
#include <memory>
#include <vector>

#include "platform/audio/clip.h"

namespace dd::audio {

class Backend;
class Source;

/// The sound of one engine (Engine::audio()). It starts silent; the windowed game opens the
/// device. Its sources stop and fall silent when it goes.
class Mixer {
  public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    /// Opens the sound device; with `silent` true, or when no device opens, one info line says
    /// so and sound stays off with the same play states. Safe to call again (no-op once done).
    void openDevice(bool silent = false);
    /// True when no sound device is in use.
    bool isSilent() const { return backend_ == nullptr; }
    /// Global volume 0…1 (the listener's gain); default 1.
    void setGlobalVolume(float volume);
    /// Global volume 0…1.
    float globalVolume() const { return volume_; }
    /// The player's master volume 0…1 (a setting); the listener's gain is global × master, so
    /// pausing (global 0) and resuming (global 1) keep the player's choice. Default 1.
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }
    /// Advances every source by this much real time in seconds (called once per frame).
    void update(double seconds);

  private:
    friend class Source;
    std::unique_ptr<Backend> backend_;  // null: silent
    bool opened_ = false;
    float volume_ = 1.0f;
    float master_ = 1.0f;  // the player's setting
    std::vector<Source*> sources_;
};

/// One sound source of a mixer: a clip that plays once or loops, with volume and pitch, plus
/// overlapping one-shot plays.
class Source {
  public:
    explicit Source(Mixer& mixer);
    ~Source();
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    /// Sets the clip for play(); a playing source stops first.
    void setClip(ClipPtr clip);
    const ClipPtr& clip() const { return clip_; }
    /// Loops the clip until stop() when true.
    void setLoop(bool loop);
    bool loop() const { return loop_; }
    /// Volume 0…1 (clamped).
    void setVolume(float volume);
    float volume() const { return volume_; }
    /// Playback speed and pitch multiplier, e.g. 0.5…3 for the engine; clamped to 0.01…10.
    void setPitch(float pitch);
    float pitch() const { return pitch_; }

    /// Plays the clip from its start (restarts when already playing); no clip, no play.
    void play();
    /// Stops the clip and every one-shot of this source.
    void stop();
    /// True while the clip or any of this source's one-shots is sounding.
    bool isPlaying() const;
    /// Seconds into the clip of the current play (0 when stopped).
    double time() const { return clipPlaying_ ? position_ : 0.0; }
    /// Plays a clip once on top of whatever plays, at volume × volumeScale, without
    /// interrupting earlier one-shots.
    void playOneShot(const ClipPtr& clip, float volumeScale = 1.0f);
    /// Number of one-shots still sounding.
    int oneShotsPlaying() const { return static_cast<int>(oneShots_.size()); }

    /// Advances this source by `seconds` of real time (see Mixer::update).
    void advance(double seconds);

  private:
    struct OneShot {
        ClipPtr clip;
        double position = 0.0;
        float scale = 1.0f;
        int voice = -1;
    };
    friend class Mixer;
    void pushState();
    Backend* backend() const { return mixer_ != nullptr ? mixer_->backend_.get() : nullptr; }
    int newVoice() const;
    void freeVoice(int& voice) const;

    Mixer* mixer_;  // null once the mixer has gone
    ClipPtr clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool clipPlaying_ = false;
    double position_ = 0.0;
    int voice_ = -1;
    std::vector<OneShot> oneShots_;
};

}  // namespace dd::audio
