/*
 * Streams float audio to disk as 16-bit samples without knowing the length beforehand. open()
 * writes a header with zero sizes, append() converts and counts frames, and close() goes back to
 * overwrite the header with the real sizes. A write error is kept in failed_ until close() reports
 * it.
 */
#include "platform/audio/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gw {

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr std::uint32_t kHeaderBytes = 44;
// The data chunk's size field is 32 bits: longer captures are cut at the largest whole frame.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderBytes;

// Low byte first, as WAV requires, whatever the host's byte order: 0x1234 is stored as 34 12.
void put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xFF));
}

std::vector<unsigned char> header(int rate, std::uint32_t dataBytes) {
    std::vector<unsigned char> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // Counts all that follows this field: the other 36 header bytes and the samples.
    put32(b, 36 + dataBytes);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(b, 16);
    put16(b, 1);                                        // PCM
    put16(b, kChannels);
    put32(b, static_cast<std::uint32_t>(rate));
    // Bytes per second: 48000 frames of 4 bytes make 192000.
    put32(b, static_cast<std::uint32_t>(rate * kChannels * kBytesPerSample));
    put16(b, kChannels * kBytesPerSample);
    put16(b, 8 * kBytesPerSample);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put32(b, dataBytes);
    return b;
}

} // namespace

bool WavWriter::open(const std::filesystem::path& path, int sampleRate, std::string* error) {
    // Finishes a file still open from an earlier call, so its handle and header are not lost.
    close();
    file_ = std::fopen(path.string().c_str(), "wb");
    if (!file_) {
        *error = "cannot write " + path.string();
        return false;
    }
    frames_ = 0;
    failed_ = false;
    rate_ = sampleRate;
    // Holds the place of the final header, which must have the same length or close() would
    // overwrite samples.
    auto h = header(sampleRate, 0);
    failed_ = std::fwrite(h.data(), 1, h.size(), file_) != h.size();
    return true;
}

void WavWriter::append(const float* stereo, int frames) {
    if (!file_ || frames <= 0) return;
    // Counted in whole frames. Once the limit is reached, take is 0 and further audio is dropped.
    std::uint64_t room = (kMaxDataBytes / (kChannels * kBytesPerSample)) - frames_;
    int take = static_cast<int>(std::min<std::uint64_t>(room, static_cast<std::uint64_t>(frames)));
    std::vector<unsigned char> bytes;
    bytes.reserve(static_cast<size_t>(take) * kChannels * kBytesPerSample);
    for (int i = 0; i < take * kChannels; ++i) {
        float x = std::clamp(stereo[i], -1.f, 1.f);
        // Scaling by 32767 keeps both ends in range: 1 gives 32767, -1 gives -32767, and 0.5
        // rounds to 16384.
        auto v = static_cast<std::int16_t>(std::lround(x * 32767.f));
        put16(bytes, static_cast<std::uint16_t>(v));
    }
    if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) failed_ = true;
    frames_ += static_cast<std::uint64_t>(take);
}

bool WavWriter::close() {
    // A repeated call, such as the destructor's after an explicit close, only returns the earlier
    // result.
    if (!file_) return !failed_;
    auto h = header(rate_, static_cast<std::uint32_t>(frames_ * kChannels * kBytesPerSample));
    if (std::fseek(file_, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file_) != h.size()) failed_ = true;
    // Buffered data may reach the disk only here, so a failure counts as a failed write.
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    return !failed_;
}

} // namespace gw
