// Sound: clips read from WAV and OGG, and the states of sources with no output device and on
// OpenAL's null device.
#include "engine/render/RenderFixture.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Resources.h"

#include <sndfile.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A tone of `frames` frames written with libsndfile.
bool WriteTone(const fs::path& file, int format, int channels, int rate, int frames) {
    // Writes a 40-step ramp from -8000 to 7600 that repeats over the interleaved samples.
    // sf_writef_short counts frames, not single values, so the buffer holds frames times channels.
    // Returns false if the file can't be opened.
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!f) return false;
    std::vector<short> data(size_t(frames) * size_t(channels));
    for (size_t i = 0; i < data.size(); ++i) data[i] = short((i % 40) * 400 - 8000);
    sf_writef_short(f, data.data(), frames);
    sf_close(f);
    return true;
}

// Gives each test a one-second clip found by name in a temporary asset folder, with no output
// device open at the start.
class AudioTest : public rendertest::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // Without a device, sources advance with Frame(), which makes the positions below
        // predictable.
        engine::Audio::Close();
        // A folder of this process's own: test programs of several checkouts run at once.
        dir = fs::temp_directory_path() / ("ski_audio_test-" + std::to_string(::getpid()));
        fs::create_directories(dir / "sound");
        // 8000 frames at 8000 Hz last one second, so a position in samples is the time played
        // times 8000.
        ASSERT_TRUE(WriteTone(dir / "sound" / "second.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 8000, 8000));
        folders = engine::Resources::AssetFolders();
        engine::Resources::SetAssetFolders({dir.string()});
        // The cache is emptied after the folders change, so that the lookup below reads the new
        // file and not a clip kept from before.
        engine::AudioClip::ClearCache();
        clip = engine::AudioClip::Get("second");
        ASSERT_TRUE(clip);
    }
    // Puts back the folder list saved in SetUp and drops the cached clips, so that a later test
    // doesn't look in the folder deleted here.
    void TearDown() override {
        RenderTest::TearDown();
        engine::Audio::Close();
        engine::AudioClip::ClearCache();
        engine::Resources::SetAssetFolders(folders);
        fs::remove_all(dir);
    }
    // The object is inactive while the source gets its flag and clip, because activation is what
    // starts a play-on-awake source. Setting them on an active object would be too late for that.
    engine::AudioSource* Source(bool playOnAwake = false) {
        auto* go = engine::GameObject::Create("Speaker");
        go->SetActive(false);
        auto* s = go->AddComponent<engine::AudioSource>();
        s->playOnAwake = playOnAwake;
        s->SetClip(clip);
        go->SetActive(true);
        return s;
    }

    fs::path dir;
    std::vector<std::string> folders;
    std::shared_ptr<engine::AudioClip> clip;
};

TEST_F(AudioTest, ClipsComeFromWavAndOggFiles) {
    EXPECT_EQ(clip->name(), "second");
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 8000);
    EXPECT_EQ(clip->samples(), 8000);
    EXPECT_FLOAT_EQ(clip->length(), 1.f);

    // 11025 frames at 22050 Hz are half a second. samples() counts frames and not values per
    // channel, so stereo still gives 11025.
    ASSERT_TRUE(WriteTone(dir / "stereo.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, 22050, 11025));
    auto ogg = engine::AudioClip::LoadFile((dir / "stereo.ogg").string());
    ASSERT_TRUE(ogg);
    EXPECT_EQ(ogg->name(), "stereo");
    EXPECT_EQ(ogg->channels(), 2);
    EXPECT_EQ(ogg->frequency(), 22050);
    EXPECT_EQ(ogg->samples(), 11025);

    rendertest::Logs logs;
    EXPECT_FALSE(engine::AudioClip::Get("absent"));
    EXPECT_FALSE(engine::AudioClip::Get("absent"));
    // The second failed lookup adds no log line, so a missing sound asked for repeatedly is
    // reported once.
    EXPECT_EQ(logs.Count("sound/absent"), 1);
    std::ofstream(dir / "sound" / "junk.wav") << "not a sound";
    EXPECT_FALSE(engine::AudioClip::Get("junk"));
}

TEST_F(AudioTest, WithoutADeviceSourcesPlayOnTheClock) {
    ASSERT_FALSE(engine::Audio::HasDevice());
    auto* s = Source();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    Frame(0.25f);
    Frame(0.25f);
    // Two frames of 0.25 s at 8000 Hz come to 4000 samples.
    EXPECT_NEAR(s->timeSamples(), 4000, 1);
    EXPECT_NEAR(s->time(), 0.5f, 1e-3f);
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_FALSE(s->isPlaying());  // played out after a second
    // Playing out sets the position back to the start, unlike a pause.
    EXPECT_EQ(s->timeSamples(), 0);

    s->loop = true;
    s->Play();
    for (int i = 0; i < 5; ++i) Frame(0.3f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->timeSamples(), 4000, 1);  // 1.5 s into a 1 s loop
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PitchAndPlayPositionsWithoutADevice) {
    auto* s = Source();
    s->pitch = 2.f;
    s->SetTimeSamples(2000);  // before playing: where the next play starts
    s->Play();
    // At pitch 2 the clip advances 0.25 * 8000 * 2 = 4000 samples, on top of the 2000 set before.
    Frame(0.25f);
    EXPECT_NEAR(s->timeSamples(), 2000 + 4000, 1);
    s->SetTimeSamples(1000);
    // Moving a playing source takes effect at once: from 1000 it goes on by 0.125 * 8000 * 2 =
    // 2000.
    Frame(0.125f);
    EXPECT_NEAR(s->timeSamples(), 1000 + 2000, 1);
    s->SetTimeSamples(99999);  // past the end: the last frame
    EXPECT_EQ(s->timeSamples(), 7999);
    s->Pause();
    Frame(0.25f);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 7999);
}

TEST_F(AudioTest, OneShotsSoundOverThePlayingClipAndPlayOnAwakeFollowsEnabling) {
    auto* s = Source();
    // A one-shot makes isPlaying() true but leaves the position at 0, as that belongs to the
    // source's own clip. The one-second sound is still heard at 0.9 s and gone at 1.1 s.
    s->PlayOneShot(clip, 0.5f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->timeSamples(), 0);
    Frame(0.3f);
    Frame(0.3f);
    Frame(0.3f);
    EXPECT_TRUE(s->isPlaying());
    Frame(0.2f);
    EXPECT_FALSE(s->isPlaying());

    auto* awake = Source(true);
    EXPECT_TRUE(awake->isPlaying());
    awake->gameObject().SetActive(false);
    EXPECT_FALSE(awake->isPlaying());
    awake->gameObject().SetActive(true);
    EXPECT_TRUE(awake->isPlaying());
}

TEST_F(AudioTest, ListenerVolumeStaysBetweenSilentAndFull) {
    engine::AudioListener::SetVolume(0.4f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.4f);
    engine::AudioListener::SetVolume(3.f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.f);
    engine::AudioListener::SetVolume(-1.f);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 0.f);
    // The volume is static and outlives the test, so full volume is restored for the tests that
    // follow.
    engine::AudioListener::SetVolume(1.f);
}

TEST_F(AudioTest, OnOpenAlsNullDeviceSourcesReportTheDevicesStates) {
    // OpenAL Soft picks its driver from this variable, so it has to be set before the device is
    // opened.
    setenv("ALSOFT_DRIVERS", "null", 1);
    if (!engine::Audio::Open()) GTEST_SKIP() << "OpenAL Soft's null device is not available";
    auto* s = Source();
    s->loop = true;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    s->SetTimeSamples(4000);
    // The device moves the position on by itself, so only a range can be checked. Looping keeps
    // the clip from playing out in the meantime.
    EXPECT_GE(s->timeSamples(), 4000);
    EXPECT_LT(s->timeSamples(), 8000);
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    s->PlayOneShot(clip);
    EXPECT_TRUE(s->isPlaying());
    // Closing the device leaves the source silent, not broken.
    engine::Audio::Close();
    EXPECT_FALSE(s->isPlaying());
    // With the device gone, a new play is possible again and runs as in the tests without a
    // device.
    s->Play();
    EXPECT_TRUE(s->isPlaying());
}

}  // namespace
