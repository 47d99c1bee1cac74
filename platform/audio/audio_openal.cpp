// OpenAL Soft backend of the sound sources.
#include <AL/al.h>
#include <AL/alc.h>

#include <unordered_map>

#include "platform/audio/audio_backend.h"
#include "platform/base/log.h"

namespace dd::audio {
namespace {

// Maps integer voice ids to OpenAL sources and clips to OpenAL buffers. start() looks up the
// voice, uploads the clip's samples on first use through buffer(), applies the settings and plays;
// later starts of the same clip share that buffer. Ids count up and are not reused, so a call with
// a freed id finds no entry and does nothing. The al calls act on the current context, which
// openOpenAl() sets before it builds this object.
class OpenAlBackend final : public Backend {
  public:
    OpenAlBackend(ALCdevice* device, ALCcontext* context) : device_(device), context_(context) {}

    ~OpenAlBackend() override {
        // Sources go first, since OpenAL refuses to delete a buffer that is still attached to one.
        for (auto& [id, src] : voices_) {
            alSourceStop(src);
            alDeleteSources(1, &src);
        }
        for (auto& [clip, buf] : buffers_) {
            alDeleteBuffers(1, &buf.id);
        }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }

    int createVoice() override {
        ALuint src = 0;
        // Clears any earlier error, so the check below reports only on alGenSources.
        alGetError();
        alGenSources(1, &src);
        if (alGetError() != AL_NO_ERROR) {
            return -1;  // the device's source limit
        }
        const int id = next_++;
        voices_[id] = src;
        return id;
    }

    void destroyVoice(int voice) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) {
            return;
        }
        alSourceStop(it->second);
        alDeleteSources(1, &it->second);
        voices_.erase(it);
    }

    void start(int voice, const ClipPtr& clip, bool loop, float gain, float pitch) override {
        auto it = voices_.find(voice);
        if (it == voices_.end() || !clip || clip->empty()) {
            return;
        }
        const ALuint src = it->second;
        // AL_BUFFER cannot be changed on a playing source, so a restart stops it first.
        alSourceStop(src);
        alSourcei(src, AL_BUFFER, static_cast<ALint>(buffer(clip)));
        // Relative to the listener at the default zero position, so distance does not lower the
        // gain.
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        set(voice, loop, gain, pitch);
        alSourcePlay(src);
    }

    void stop(int voice) override {
        auto it = voices_.find(voice);
        if (it != voices_.end()) {
            alSourceStop(it->second);
        }
    }

    void set(int voice, bool loop, float gain, float pitch) override {
        auto it = voices_.find(voice);
        if (it == voices_.end()) {
            return;
        }
        alSourcei(it->second, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        alSourcef(it->second, AL_GAIN, gain);
        alSourcef(it->second, AL_PITCH, pitch);
    }

    void setListenerGain(float gain) override { alListenerf(AL_GAIN, gain); }

  private:
    struct Buffer {
        std::weak_ptr<Clip> owner;
        ALuint id = 0;
    };

    ALuint buffer(const ClipPtr& clip) {
        Buffer& b = buffers_[clip.get()];
        // A new clip can get the address of a destroyed one; the weak pointer exposes that, and
        // the old buffer id is then refilled with the new samples. Samples edited after the upload
        // are not sent again.
        if (b.id != 0 && b.owner.lock() == clip) {
            return b.id;
        }
        if (b.id == 0) {
            alGenBuffers(1, &b.id);
        }
        b.owner = clip;
        alBufferData(
            b.id, clip->channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip->samples.data(),
            static_cast<ALsizei>(clip->samples.size() * sizeof(std::int16_t)), clip->sampleRate);
        return b.id;
    }

    ALCdevice* device_;
    ALCcontext* context_;
    std::unordered_map<int, ALuint> voices_;
    std::unordered_map<const Clip*, Buffer> buffers_;
    int next_ = 0;
};

}  // namespace

std::unique_ptr<Backend> openOpenAl() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) {
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    // On either failure the context, if there is one, is destroyed before its device is closed.
    if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
        if (context != nullptr) {
            alcDestroyContext(context);
        }
        alcCloseDevice(device);
        return nullptr;
    }
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    log::info(std::string("Sound device: ") + (name != nullptr ? name : "default"));
    return std::make_unique<OpenAlBackend>(device, context);
}

}  // namespace dd::audio
