#pragma once
// Writes a stereo float stream as a 16-bit PCM WAV file. Samples are appended as they are
// mixed; close() (or the destructor) writes the final sizes into the header. Samples outside
// -1..1 are clamped to full scale.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace gw {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or truncates) the file; false with a reason in `error` when it cannot be written.
    bool open(const std::filesystem::path& path, int sampleRate, std::string* error);
    bool isOpen() const { return file_ != nullptr; }
    void append(const float* stereo, int frames);   // frames * 2 interleaved samples
    // Finishes the header; false when a write failed on the way.
    bool close();
    std::uint64_t framesWritten() const { return frames_; }

private:
    std::FILE* file_ = nullptr;
    std::uint64_t frames_ = 0;
    bool failed_ = false;
    int rate_ = 48000;
};

} // namespace gw
