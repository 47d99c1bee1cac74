#pragma once
// What a sound backend does for the sources. Voices are the backend's playing channels.
#include "platform/audio/clip.h"

namespace dd::audio {

class Backend {
  public:
    virtual ~Backend() = default;
    /// A new voice id (>= 0), or -1 when none is left.
    virtual int createVoice() = 0;
    /// Stops and frees a voice.
    virtual void destroyVoice(int voice) = 0;
    /// Starts the clip on the voice from the beginning.
    virtual void start(int voice, const ClipPtr& clip, bool loop, float gain, float pitch) = 0;
    /// Stops the voice.
    virtual void stop(int voice) = 0;
    /// Updates loop, gain 0…1 and pitch of a playing voice.
    virtual void set(int voice, bool loop, float gain, float pitch) = 0;
    /// Sets the listener's gain 0…1 (the global volume).
    virtual void setListenerGain(float gain) = 0;
};

/// Opens the default OpenAL device; nullptr when none opens.
std::unique_ptr<Backend> openOpenAl();

}  // namespace dd::audio
