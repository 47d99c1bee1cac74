// Play states of sound sources, with the silent backend (CI has no sound device). The
// same model drives OpenAL, so these are the states a player with sound gets too.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/render/image.h"
#include "tests/support/test_support.h"

namespace {

using namespace dd::audio;

// At the default 1000 Hz there is one sample per millisecond, so 0.25 s becomes 250 samples and
// the lengths used here fall on whole samples.
ClipPtr clipOf(double seconds, int rate = 1000) {
    auto c = std::make_shared<Clip>();
    c->sampleRate = rate;
    c->samples.assign(static_cast<std::size_t>(seconds * rate), 100);
    return c;
}

// Gives each test a mixer on the silent device, whose time moves only when update is called.
// Logging to stderr is a process-wide switch, so TearDown turns it back on for later tests. A
// Source made in a test body is destroyed before this mixer.
class AudioFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        dd::log::setStderr(false);
        mixer.openDevice(true);
    }
    void TearDown() override { dd::log::setStderr(true); }
    void update(double seconds) { mixer.update(seconds); }
    Mixer mixer;
};

TEST_F(AudioFixture, OneShotClipStopsAtItsEndScaledByPitch) {
    Source s(mixer);
    s.setClip(clipOf(1.0));
    s.play();
    EXPECT_TRUE(s.isPlaying());
    update(0.6);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.6, 1e-9);
    s.setPitch(2.0f);  // the remaining 0.4 s of clip take 0.2 s
    // At double pitch 0.19 s moves the clip from 0.6 to 0.98 s, just short of its end; the next
    // 0.02 s would take it to 1.02 s and so stops it.
    update(0.19);
    EXPECT_TRUE(s.isPlaying());
    update(0.02);
    EXPECT_FALSE(s.isPlaying());
}

// The engine's frame advances sound on real time, headless too, and the pause volume is the
// listener's gain.
TEST_F(AudioFixture, EngineFramesPlayClipsOutAndTheEngineVolumeIsTheGlobalOne) {
    dd::test::EngineFixture fx;
    Source s(fx.engine().audio());
    s.setClip(clipOf(0.25));
    s.play();
    // A frame is 1/60 s. Frame 15 would land on the clip's end at 0.25 s, where rounding could
    // decide the result, so the checks stand at 14 and 16.
    fx.frames(14);  // 0.233 s
    EXPECT_TRUE(s.isPlaying());
    fx.frames(2);  // 0.267 s
    EXPECT_FALSE(s.isPlaying());
    fx.engine().setVolume(0.0);
    EXPECT_EQ(fx.engine().audio().globalVolume(), 0.0f);
    fx.engine().setVolume(1.0);
    EXPECT_EQ(fx.engine().audio().globalVolume(), 1.0f);
}

// Each engine's frames advance its own sources; a source whose mixer went first is stopped.
TEST_F(AudioFixture, SourcesBelongToTheirEnginesMixer) {
    // Held by pointer so that this engine and its mixer can be destroyed while inFirst, which is
    // attached to them, is still alive.
    auto first = std::make_unique<dd::test::EngineFixture>();
    dd::test::EngineFixture second;
    Source inFirst(first->engine().audio());
    inFirst.setClip(clipOf(0.25));
    inFirst.play();
    // Thirty frames are 0.5 s, twice the clip's length, so a source shared between engines would
    // have finished by now.
    second.frames(30);
    EXPECT_DOUBLE_EQ(inFirst.time(), 0.0) << "another engine's frames leave it be";
    first->frames(6);
    EXPECT_NEAR(inFirst.time(), 0.1, 1e-9);
    first.reset();
    EXPECT_FALSE(inFirst.isPlaying());
    inFirst.play();  // plays on in silence, as without a device
    // No mixer is left to move the source, so the test advances it by hand. The time is 0.1 and
    // not 0.2 because play started the clip again from 0.
    inFirst.advance(0.1);
    EXPECT_NEAR(inFirst.time(), 0.1, 1e-9);
}

TEST_F(AudioFixture, LoopPlaysUntilStoppedAndPlayRestarts) {
    Source s(mixer);
    s.setClip(clipOf(0.5));
    s.setLoop(true);
    s.play();
    // One update covers three whole passes of 0.5 s and leaves 1.7 - 1.5 = 0.2 s, so wrapping must
    // cope with a step longer than the clip.
    update(1.7);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.2, 1e-9);
    s.play();
    EXPECT_DOUBLE_EQ(s.time(), 0.0);
    s.stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioFixture, OneShotsOverlapAndKeepTheSourcePlaying) {
    // No clip is set on this source, so isPlaying can only be true because of its one-shots.
    Source s(mixer);
    auto brake = clipOf(1.0);
    s.playOneShot(brake);
    update(0.5);
    s.playOneShot(brake);  // the first goes on
    EXPECT_EQ(s.oneShotsPlaying(), 2);
    // At 1.1 s the first one-shot has passed its end at 1.0 s and the second is 0.6 s in; 0.5 s
    // later the second is over too.
    update(0.6);
    EXPECT_EQ(s.oneShotsPlaying(), 1);
    EXPECT_TRUE(s.isPlaying());
    update(0.5);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioFixture, NothingToPlayLeavesTheSourceStopped) {
    Source s(mixer);
    s.play();
    EXPECT_FALSE(s.isPlaying()) << "no clip";
    // loadClip returns an empty clip, not null, for a missing sound, so this case is separate from
    // having no clip at all.
    s.setClip(std::make_shared<Clip>());
    s.play();
    s.playOneShot(nullptr);
    EXPECT_FALSE(s.isPlaying()) << "empty clip (a missing resource)";
}

TEST_F(AudioFixture, ValuesAreClampedAndGlobalVolumeKept) {
    Source s(mixer);
    s.setVolume(3.0f);
    s.setPitch(-1.0f);
    EXPECT_FLOAT_EQ(s.volume(), 1.0f);
    // Only the sign is checked, not the exact lower limit: at zero or negative pitch a clip would
    // never reach its end.
    EXPECT_GT(s.pitch(), 0.0f);
    mixer.setGlobalVolume(0.25f);
    EXPECT_FLOAT_EQ(mixer.globalVolume(), 0.25f);
    mixer.setGlobalVolume(1.0f);
    EXPECT_TRUE(mixer.isSilent());
}

TEST(AudioClip, WavRoundTripAndMissingResourceReportsOnce) {
    const auto dir = std::filesystem::temp_directory_path() / "dd_audio_clip_test";
    std::filesystem::create_directories(dir / "Sounds");
    Clip c;
    c.sampleRate = 22050;
    c.channels = 2;
    // Three stereo frames that include both 16-bit extremes, so clipping or rescaling on the way
    // through the file would show.
    c.samples = {0, -32768, 32767, 5, -5, 1};
    ASSERT_TRUE(writeWav((dir / "Sounds" / "Beep.wav").string(), c));
    dd::images::setAssetRoot(dir.string());
    // The cache is emptied after the root changes, so that clips loaded under the earlier root
    // can't answer for this one.
    clearClipCache();
    auto loaded = loadClip("Sounds/Beep");
    EXPECT_EQ(loaded->samples, c.samples);
    EXPECT_EQ(loaded->sampleRate, 22050);
    EXPECT_EQ(loaded->channels, 2);

    int errors = 0;
    // The sink holds a reference to the local counter, so it must be removed before the test
    // returns; no ASSERT stands between adding and removing it.
    const int sink = dd::log::addSink([&](dd::log::Level l, std::string_view t) {
        errors += l == dd::log::Level::Error && t.find("Sounds/Nope") != t.npos ? 1 : 0;
    });
    dd::log::setStderr(false);
    EXPECT_TRUE(loadClip("Sounds/Nope")->empty());
    // The second request must be answered without another log line, which is why one error is
    // expected for two loads.
    EXPECT_TRUE(loadClip("Sounds/Nope")->empty());
    dd::log::setStderr(true);
    dd::log::removeSink(sink);
    EXPECT_EQ(errors, 1);
    // Asset root and clip cache are shared by the whole process, so both are put back before the
    // next test.
    dd::images::setAssetRoot(std::string(DEPOTDRIVE_SOURCE_DIR) + "/assets");
    clearClipCache();
    std::filesystem::remove_all(dir);
}

// WAVs the mixer cannot play are refused with one line naming the resource and why, and play
// as silence; the first sound a shelf of broken ones asks for again costs no second line.
TEST(AudioClip, OutOfRangeWavsAreRefusedOnceAndPlaySilence) {
    dd::test::TempDir dir;
    std::filesystem::create_directories(dir.path() / "Sounds");
    struct Case {
        const char* name;
        int channels;
        std::uint32_t rate;
        const char* why;
    };
    // Seven has a valid rate, so only its channel count can cause the refusal. RateMax must be
    // reported as unsigned; read as a signed number it would be -1.
    const std::vector<Case> cases = {
        {"Seven", 7, 22050, "7 channels (mono or stereo only)"},
        {"RateZero", 1, 0, "a sample rate of 0 Hz (8000 to 96000 only)"},
        {"RateMax", 2, 0xFFFFFFFFu, "a sample rate of 4294967295 Hz"},
    };
    for (const auto& c : cases) {
        Clip clip;
        clip.channels = c.channels;
        clip.samples = std::vector<std::int16_t>(64, 100);
        ASSERT_TRUE(writeWav((dir.path() / "Sounds" / (std::string(c.name) + ".wav")).string(), clip));
        // The rate at bytes 24..27 of the canonical header, written as it stands.
        std::fstream f(dir.path() / "Sounds" / (std::string(c.name) + ".wav"), std::ios::in | std::ios::out | std::ios::binary);
        // Opening with in and out keeps the file's contents, so only these four bytes change. They
        // go low byte first, as WAV requires: 22050 is 0x5622 and is written 22 56 00 00. The
        // stream closes at the end of each pass, before any clip is loaded.
        f.seekp(24);
        const char rate[4] = {static_cast<char>(c.rate), static_cast<char>(c.rate >> 8), static_cast<char>(c.rate >> 16),
                              static_cast<char>(c.rate >> 24)};
        f.write(rate, 4);
    }
    dd::images::setAssetRoot(dir.path().string());
    clearClipCache();
    std::vector<std::string> errors;
    const int sink = dd::log::addSink([&](dd::log::Level l, std::string_view t) {
        if (l == dd::log::Level::Error)
            errors.emplace_back(t);
    });
    for (const auto& c : cases) {
        for (int k = 0; k < 3; ++k) {
            const auto clip = loadClip(std::string("Sounds/") + c.name);
            EXPECT_TRUE(clip->empty()) << c.name;
            // The values in the refused header must not reach the caller: even the seven-channel
            // file comes back as an empty mono clip of zero length.
            EXPECT_EQ(clip->channels, 1) << c.name;
            EXPECT_EQ(clip->seconds(), 0.0) << c.name;
        }
    }
    dd::log::removeSink(sink);
    // Nine loads must give three errors, one per file and in the order of the cases. The count is
    // asserted because the loop below indexes errors by case.
    ASSERT_EQ(errors.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_NE(errors[i].find(std::string("Sound resource \"Sounds/") + cases[i].name + "\" refused"),
                  std::string::npos) << errors[i];
        EXPECT_NE(errors[i].find(cases[i].why), std::string::npos) << errors[i];
    }
    dd::images::setAssetRoot(std::string(DEPOTDRIVE_SOURCE_DIR) + "/assets");
    clearClipCache();
}

}  // namespace
