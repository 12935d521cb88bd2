/*
 * Encodes a session's inputs as one byte string and decodes it again. After the magic, version and
 * JSON header come tagged records: a name is defined before the event that uses it, events precede
 * the frame record that closes them, a checkpoint follows its frame, and an end record finishes
 * the stream. ReplayWriter appends in call order, so its caller is responsible for that sequence.
 * Both parsing functions and replayEventOffsets go through readAll, which pulls values from a
 * Cursor and throws Stop at the first record that does not fit. Writer and reader share the tags,
 * payloadOf and the numbering of names, so their layouts must change together.
 */
#include "platform/input/replay_format.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace gw {

namespace {

constexpr char kMagic[8] = {'G', 'W', 'R', 'E', 'P', 'L', 'A', 'Y'};
// Record tags share one byte with the event kinds (0x20 to 0x40), so a new tag must collide with
// no kind, with or without the kInFrame bit.
constexpr std::uint8_t kFrameSame = 0x01;      // a frame as long as the one before
constexpr std::uint8_t kFrameLength = 0x02;    // a frame with its length (f64)
constexpr std::uint8_t kName = 0x10;           // defines the next name id
constexpr std::uint8_t kCheckpoint = 0x50;
constexpr std::uint8_t kEnd = 0x51;
// Event kinds have to stay below 0x80 to leave this bit free: a Press (0x21) given during the
// frame is stored as 0xA1.
constexpr std::uint8_t kInFrame = 0x80;        // event tag bit: given during the frame
// The limit also fits in 32 bits, so the node count can be narrowed without loss once it has been
// checked.
constexpr std::uint64_t kMostNodes = 1u << 24;

// Seven bits a byte, lowest first, with the high bit set while more follow. For example 300
// becomes 0xAC 0x02: the low seven bits are 0x2C, plus the continuation bit, then the remaining 2.
void putVarint(std::string& out, std::uint64_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<char>(v));
}

// Stores the value little-endian on every host by reversing the bytes on a big-endian one;
// Cursor::raw does the reverse. T has to be trivially copyable, since its bytes are copied
// directly.
template <class T> void putRaw(std::string& out, T v) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &v, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(bytes[i], bytes[sizeof(T) - 1 - i]);
    out.append(bytes, sizeof(T));
}

enum class Payload { Name, NamePair, Finger, None, Wheel, Key, PadAxis, PadButton, Focus, Unknown };

// Decides which fields follow an event's tag, for the writer and the reader alike. A new
// ReplayEventKind needs a case here, or its records are refused as unknown when read.
Payload payloadOf(std::uint8_t kind) {
    switch (static_cast<ReplayEventKind>(kind)) {
    case ReplayEventKind::Axis: return Payload::Name;    // and a value, see below
    case ReplayEventKind::Press:
    case ReplayEventKind::Release:
    case ReplayEventKind::Click:
    case ReplayEventKind::Tap:
    case ReplayEventKind::Activate: return Payload::Name;
    case ReplayEventKind::Drag: return Payload::NamePair;
    case ReplayEventKind::FingerDown:
    case ReplayEventKind::FingerMove:
    case ReplayEventKind::FingerUp: return Payload::Finger;
    case ReplayEventKind::FingersCancelled:
    case ReplayEventKind::DevicesReleased: return Payload::None;
    case ReplayEventKind::Wheel: return Payload::Wheel;
    case ReplayEventKind::Key: return Payload::Key;
    case ReplayEventKind::PadAxis: return Payload::PadAxis;
    case ReplayEventKind::PadButton: return Payload::PadButton;
    case ReplayEventKind::Focus: return Payload::Focus;
    }
    // Reached for any byte that is not a listed kind. The cast above is valid for such bytes
    // because the enum has a fixed underlying type.
    return Payload::Unknown;
}

// The keys and the order inside the two arrays must match what readAll looks up. The version is
// left out because it stands before the JSON, where it can be checked without parsing the rest.
nlohmann::json headerJson(const ReplayHeader& h) {
    return {{"content", h.content}, {"seed", h.seed}, {"kind", h.kind}, {"scene", h.scene}, {"mode", h.mode},
            {"demoLevel", {h.demoMode, h.demoLevel}}, {"screen", {h.screenWidth, h.screenHeight, h.screenScale}},
            {"settings", h.settings}};
}

// Reads records from the bytes; throws Stop with the line to report.
struct Stop {
    std::string line;
};

// Keeps a reference to the bytes, so they must outlive it. Every read calls need() before moving
// pos_, which keeps pos_ at or below the size.
class Cursor {
public:
    Cursor(const std::string& bytes, std::string label) : bytes_(bytes), label_(std::move(label)) {}

    std::size_t pos() const { return pos_; }
    bool atEnd() const { return pos_ >= bytes_.size(); }
    // Error lines name the start of the record being read, not the byte where reading failed, so
    // this is called before each record.
    void markRecord() { record_ = pos_; }
    std::uint8_t byte() {
        need(1);
        return static_cast<std::uint8_t>(bytes_[pos_++]);
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // Ten groups of seven bits are enough for 64 bits; a tenth byte that still has its
        // continuation bit set ends in damaged().
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = byte();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        damaged("an overlong number");
    }
    template <class T> T raw() {
        need(sizeof(T));
        char b[sizeof(T)];
        std::memcpy(b, bytes_.data() + pos_, sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            for (size_t i = 0; i < sizeof(T) / 2; ++i) std::swap(b[i], b[sizeof(T) - 1 - i]);
        pos_ += sizeof(T);
        T v;
        std::memcpy(&v, b, sizeof(T));
        return v;
    }
    std::string text(std::uint64_t length) {
        // Checked before the copy, so a corrupt length stops here and does not lead to a huge
        // allocation.
        need(length);
        std::string s = bytes_.substr(pos_, length);
        pos_ += length;
        return s;
    }
    // It does not return, which is why varint() can end with this call and callers need no error
    // path of their own.
    [[noreturn]] void damaged(const std::string& what) const {
        throw Stop{fmt::format("{} is damaged at byte {}: {}", label_, record_, what)};
    }
    std::size_t frames = 0;      // frames read so far, for the truncation line

private:
    void need(std::uint64_t n) const {
        // Compares with the bytes left instead of adding n to pos_, because a huge n from the file
        // could overflow the sum.
        if (n > bytes_.size() - pos_)
            throw Stop{fmt::format("{} is truncated after {} frames (a record at byte {} is cut off)", label_, frames, record_)};
    }
    const std::string& bytes_;
    std::string label_;
    std::size_t pos_ = 0;
    std::size_t record_ = 0;
};

void readPayload(Cursor& in, ReplayCheckpoint& c) {
    c.second = static_cast<std::uint32_t>(in.varint());
    c.hash = in.raw<std::uint64_t>();
    std::uint64_t nodes = in.varint();
    // A playback keeps a hash per node: a count no scene comes near is a damaged file.
    if (nodes > kMostNodes) in.damaged(fmt::format("{} nodes in a checkpoint", nodes));
    c.nodeCount = static_cast<std::uint32_t>(nodes);
    std::uint64_t changed = in.varint();
    // Each changed node is listed at most once, so a larger count is corrupt; refusing it here
    // also bounds the loop below.
    if (changed > c.nodeCount) in.damaged("more changed nodes than nodes");
    std::uint64_t index = 0;
    for (std::uint64_t i = 0; i < changed; ++i) {
        // The first number is the index itself, later ones are gaps less one. The numbers 3, 0, 4
        // give the indices 3, 4 (3+0+1) and 9 (4+4+1).
        index += in.varint() + (i ? 1 : 0);
        if (index >= c.nodeCount) in.damaged("a node index past the node count");
        std::uint16_t h = in.raw<std::uint16_t>();
        c.changed.emplace_back(static_cast<std::uint32_t>(index), h);
    }
}

// The whole file, calling onEvent for every event record as it is read.
template <class OnEvent> Replay readAll(const std::string& bytes, const std::string& label, OnEvent onEvent) {
    Cursor in(bytes, label);
    if (bytes.size() < sizeof(kMagic) || std::memcmp(bytes.data(), kMagic, sizeof(kMagic)) != 0)
        throw Stop{label + " is not a replay file"};
    // Only steps over the magic; the text it returns is not needed.
    in.text(sizeof(kMagic));
    in.markRecord();
    Replay r;
    r.header.version = static_cast<int>(in.varint());
    // Checked before the header is parsed, since another version may lay out everything after this
    // number differently.
    if (r.header.version != kReplayFormatVersion)
        throw Stop{fmt::format("{} is replay format {}; this build plays format {}", label, r.header.version, kReplayFormatVersion)};
    std::string headerText = in.text(in.varint());
    // Bad JSON, a missing key and a value of the wrong type all throw here and are reported as the
    // same damaged header.
    try {
        auto j = nlohmann::json::parse(headerText);
        ReplayHeader& h = r.header;
        h.content = j.at("content").get<std::string>();
        h.seed = j.at("seed").get<std::uint64_t>();
        h.kind = j.at("kind").get<std::string>();
        h.scene = j.at("scene").get<std::string>();
        h.mode = j.at("mode").get<int>();
        h.demoMode = j.at("demoLevel").at(0).get<int>();
        h.demoLevel = j.at("demoLevel").at(1).get<int>();
        h.screenWidth = j.at("screen").at(0).get<float>();
        h.screenHeight = j.at("screen").at(1).get<float>();
        h.screenScale = j.at("screen").at(2).get<float>();
        h.settings = j.at("settings").get<std::string>();
    } catch (const std::exception&) {
        in.damaged("the header cannot be read");
    }

    std::vector<std::string> names;
    auto name = [&]() -> std::string {
        // Ids are positions in names, in order of definition, which matches the ids the writer
        // hands out from 0 up.
        std::uint64_t id = in.varint();
        if (id >= names.size()) in.damaged("a name used before it was defined");
        return names[id];
    };
    // Events are read before the length of their frame is known, so they gather here until a frame
    // record closes the frame.
    ReplayFrame pending;
    // Negative means no length has been read yet; a kFrameSame record is refused in that state
    // because it has nothing to repeat.
    double lastSeconds = -1;
    while (true) {
        in.markRecord();
        if (in.atEnd()) throw Stop{fmt::format("{} is truncated after {} frames (no end record)", label, in.frames)};
        // Taken before the tag is read, so the offset given to onEvent is that of the event's own
        // tag, after any name records written for it.
        std::size_t at = in.pos();
        std::uint8_t tag = in.byte();
        if (tag == kFrameSame || tag == kFrameLength) {
            if (tag == kFrameLength) lastSeconds = in.raw<double>();
            else if (lastSeconds < 0) in.damaged("a frame without a length");
            pending.seconds = lastSeconds;
            r.frames.push_back(std::move(pending));
            // The moved-from frame is replaced by a fresh one, so no events carry over to the next
            // frame.
            pending = ReplayFrame();
            ++in.frames;
        } else if (tag == kName) {
            names.push_back(in.text(in.varint()));
        } else if (tag == kCheckpoint) {
            // A checkpoint belongs to the last closed frame, so one before the first frame, or a
            // second one for the same frame, is refused.
            if (r.frames.empty() || r.frames.back().check) in.damaged("a checkpoint without its frame");
            ReplayCheckpoint c;
            readPayload(in, c);
            r.frames.back().check = std::move(c);
        } else if (tag == kEnd) {
            std::uint64_t frames = in.varint();
            readPayload(in, r.end);
            // The frame count, the absence of leftover events and the end of the bytes are all
            // checked before the replay is returned, so a file with extra or lost frame records
            // does not pass as complete.
            if (frames != r.frames.size()) in.damaged(fmt::format("the end record counts {} frames, the file holds {}", frames, r.frames.size()));
            if (!pending.events.empty()) in.damaged("events after the last frame");
            if (!in.atEnd()) in.damaged("bytes after the end record");
            return r;
        } else {
            ReplayEvent e;
            e.inFrame = (tag & kInFrame) != 0;
            // Clearing the bit recovers the kind: 0xA1 gives inFrame and 0x21, a Press.
            std::uint8_t kind = tag & static_cast<std::uint8_t>(~kInFrame);
            e.kind = static_cast<ReplayEventKind>(kind);
            switch (payloadOf(kind)) {
            case Payload::Name:
                e.name = name();
                // Axis shares the Name payload but carries a float after it; event() has the same
                // special case.
                if (e.kind == ReplayEventKind::Axis) e.value = in.raw<float>();
                break;
            case Payload::NamePair:
                e.name = name();
                e.other = name();
                break;
            case Payload::Finger:
                e.id = static_cast<int>(in.varint());
                e.point.x = in.raw<float>();
                e.point.y = in.raw<float>();
                break;
            case Payload::None: break;
            case Payload::Wheel:
                e.point.x = in.raw<float>();
                e.point.y = in.raw<float>();
                e.value = in.raw<float>();
                break;
            case Payload::Key:
                e.name = name();
                e.id = in.byte();
                break;
            case Payload::PadAxis:
                e.id = in.byte();
                e.value = in.raw<float>();
                break;
            case Payload::PadButton:
                e.id = in.byte();
                e.value = in.byte();
                break;
            case Payload::Focus: e.id = in.byte(); break;
            case Payload::Unknown: in.damaged(fmt::format("unknown record 0x{:02x}", tag));
            }
            // Called before the event is moved away. The number of closed frames is also the index
            // the pending frame will get.
            onEvent(r.frames.size(), at, e);
            pending.events.push_back(std::move(e));
        }
    }
}

} // namespace

ReplayWriter::ReplayWriter(const ReplayHeader& header) {
    out_.append(kMagic, sizeof(kMagic));
    // The version is taken from the header passed in, and readAll accepts only
    // kReplayFormatVersion.
    putVarint(out_, static_cast<std::uint64_t>(header.version));
    std::string text = headerJson(header).dump();
    putVarint(out_, text.size());
    out_ += text;
}

void ReplayWriter::name(const std::string& text) {
    auto it = names_.find(text);
    if (it == names_.end()) {
        // The id is the map's size before the insertion, so names are numbered 0, 1, 2 in the
        // order their records are written.
        it = names_.emplace(text, static_cast<std::uint32_t>(names_.size())).first;
        out_.push_back(static_cast<char>(kName));
        putVarint(out_, text.size());
        out_ += text;
    }
}

void ReplayWriter::event(const ReplayEvent& e) {
    if (ended_) return;
    auto kind = static_cast<std::uint8_t>(e.kind);
    Payload p = payloadOf(kind);
    // Name records have to be complete before the event's tag goes out, because the reader expects
    // a name definition only between records. The ref() calls below rely on these names being in
    // the map.
    if (p == Payload::Name || p == Payload::NamePair || p == Payload::Key) name(e.name);
    if (p == Payload::NamePair) name(e.other);
    out_.push_back(static_cast<char>(kind | (e.inFrame ? kInFrame : 0)));
    auto ref = [&](const std::string& n) { putVarint(out_, names_.at(n)); };
    switch (p) {
    case Payload::Name:
        ref(e.name);
        if (e.kind == ReplayEventKind::Axis) putRaw(out_, e.value);
        break;
    case Payload::NamePair:
        ref(e.name);
        ref(e.other);
        break;
    case Payload::Finger:
        // A negative id is stored as 0; cast directly, -1 would become the largest 64-bit number
        // and take ten bytes.
        putVarint(out_, static_cast<std::uint64_t>(e.id < 0 ? 0 : e.id));
        putRaw(out_, e.point.x);
        putRaw(out_, e.point.y);
        break;
    case Payload::None:
    case Payload::Unknown: break;
    case Payload::Wheel:
        putRaw(out_, e.point.x);
        putRaw(out_, e.point.y);
        putRaw(out_, e.value);
        break;
    case Payload::Key:
        ref(e.name);
        // Any nonzero id is stored as 1, so a key event reads back with id 1 or 0.
        out_.push_back(static_cast<char>(e.id ? 1 : 0));
        break;
    case Payload::PadAxis:
        out_.push_back(static_cast<char>(e.id));
        putRaw(out_, e.value);
        break;
    case Payload::PadButton:
        out_.push_back(static_cast<char>(e.id));
        out_.push_back(static_cast<char>(e.value != 0 ? 1 : 0));
        break;
    case Payload::Focus: out_.push_back(static_cast<char>(e.id)); break;
    }
}

void ReplayWriter::frame(double seconds) {
    if (ended_) return;
    // An exact comparison, so playback gets the same doubles back. Lengths 0.016, 0.016, 0.02 take
    // 9, 1 and 9 bytes. The initial -1 makes a first frame of normal length write its value.
    if (seconds == lastSeconds_) {
        out_.push_back(static_cast<char>(kFrameSame));
    } else {
        out_.push_back(static_cast<char>(kFrameLength));
        putRaw(out_, seconds);
        lastSeconds_ = seconds;
    }
    ++frames_;
}

void ReplayWriter::payload(const ReplayCheckpoint& c) {
    putVarint(out_, c.second);
    putRaw(out_, c.hash);
    putVarint(out_, c.nodeCount);
    putVarint(out_, c.changed.size());
    // Gaps are unsigned, so the indices must strictly ascend; an equal or smaller one would wrap
    // to a huge gap that the reader refuses.
    std::uint32_t last = 0;
    for (size_t i = 0; i < c.changed.size(); ++i) {
        // Indices ascend: each is written as its gap to the one before, less one.
        putVarint(out_, i ? c.changed[i].first - last - 1 : c.changed[i].first);
        last = c.changed[i].first;
        putRaw(out_, c.changed[i].second);
    }
}

// Call it after frame() and at most once for each frame, as the reader attaches it to the last
// frame and refuses a second.
void ReplayWriter::checkpoint(const ReplayCheckpoint& c) {
    if (ended_) return;
    out_.push_back(static_cast<char>(kCheckpoint));
    payload(c);
}

// The count passed in has to equal the number of frame() calls, or readAll rejects the file.
void ReplayWriter::end(std::uint64_t frames, const ReplayCheckpoint& c) {
    if (ended_) return;
    out_.push_back(static_cast<char>(kEnd));
    putVarint(out_, frames);
    payload(c);
    ended_ = true;
}

bool ReplayWriter::save(const std::filesystem::path& file, std::string* error) const {
    std::filesystem::path temp = file;
    // The temp file sits beside the target, so the rename stays within one directory and an
    // existing file is not replaced until the new one is fully written.
    temp += ".part";
    {
        std::ofstream f(temp, std::ios::binary | std::ios::trunc);
        f.write(out_.data(), static_cast<std::streamsize>(out_.size()));
        // Closed before the check because buffered bytes may fail to reach the disk only at this
        // point; a failed open shows up here too.
        f.close();
        if (!f) {
            if (error) *error = "cannot write " + file.string();
            std::error_code ec;
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        if (error) *error = "cannot write " + file.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

ReplayRead parseReplay(const std::string& bytes, const std::string& label) {
    ReplayRead result;
    try {
        // A Stop leaves result.replay empty, so a partly read session is not handed out.
        result.replay = readAll(bytes, label, [](std::size_t, std::size_t, const ReplayEvent&) {});
    } catch (const Stop& s) {
        result.error = s.line;
    }
    return result;
}

ReplayRead readReplay(const std::filesystem::path& file) {
    // Binary mode keeps the bytes unchanged on platforms that translate line ends in text mode.
    std::ifstream f(file, std::ios::binary);
    if (!f) return ReplayRead{std::nullopt, "cannot read " + file.string()};
    std::ostringstream buffer;
    buffer << f.rdbuf();
    return parseReplay(buffer.str(), file.string());
}

std::vector<ReplayEventAt> replayEventOffsets(const std::string& bytes) {
    std::vector<ReplayEventAt> out;
    try {
        readAll(bytes, "", [&](std::size_t frame, std::size_t at, const ReplayEvent& e) { out.push_back({frame, at, e}); });
    } catch (const Stop&) {
        // Events read before the bad record have already been collected, so they are dropped to
        // keep the all-or-nothing result.
        out.clear();
    }
    return out;
}

} // namespace gw
