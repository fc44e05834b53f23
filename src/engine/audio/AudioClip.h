#pragma once
// A sound: 16-bit samples, mono or stereo, from a WAV or OGG file or made in code.
#include "engine/render/AssetRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip {
public:
    // sound/<name>.wav or .ogg in the asset folders, cached; nullptr (logged once) when missing.
    static std::shared_ptr<AudioClip> Get(std::string_view name);
    // Any WAV or OGG file; nullptr (logged) when it cannot be read.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path, std::string name = {});
    // Interleaved samples.
    static std::shared_ptr<AudioClip> Create(std::string name, std::vector<int16_t> samples, int channels, int frequency);
    static void ClearCache();
    ~AudioClip();

    const std::string& name() const { return m_name; }
    int channels() const { return m_channels; }
    int frequency() const { return m_frequency; }
    // Length in sample frames, and in seconds.
    int samples() const { return m_frames; }
    float length() const { return m_frequency > 0 ? float(m_frames) / float(m_frequency) : 0.f; }
    // The samples, decoded from the file at the first ask.
    const std::vector<int16_t>& data() const {
        Decode();
        return m_data;
    }

    // The OpenAL buffer, made on first use; 0 without a device.
    uint32_t Buffer();

private:
    AudioClip() = default;
    std::string m_name;
    mutable std::vector<int16_t> m_data;
    mutable std::string m_path;  // the file still to decode
    void Decode() const;
    int m_channels = 1, m_frequency = 44100, m_frames = 0;
    uint32_t m_buffer = 0, m_bufferGeneration = 0;
};

inline constexpr char kClipKind[] = "clip";
inline std::shared_ptr<AudioClip> LookupClip(std::string_view name) { return AudioClip::Get(name); }
using AudioClipRef = AssetRef<AudioClip, kClipKind, &LookupClip>;

}  // namespace engine
