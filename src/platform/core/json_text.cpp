#include "platform/core/json_text.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace gw {

namespace {

using Json = nlohmann::json;

// Walks the text for the parser and leaves the offset of the last character read in *mark,
// so that the builder below can say where it stopped.
class MarkingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    MarkingIterator() = default;
    MarkingIterator(const char* base, const char* at, std::size_t* mark) : base_(base), at_(at), mark_(mark) {}
    reference operator*() const {
        *mark_ = static_cast<std::size_t>(at_ - base_);
        return *at_;
    }
    MarkingIterator& operator++() { ++at_; return *this; }
    MarkingIterator operator++(int) { MarkingIterator old = *this; ++at_; return old; }
    bool operator==(const MarkingIterator& o) const { return at_ == o.at_; }
    bool operator!=(const MarkingIterator& o) const { return at_ != o.at_; }

private:
    const char* base_ = nullptr;
    const char* at_ = nullptr;
    std::size_t* mark_ = nullptr;
};

// Builds the tree from the parser's events, with the checks of content files on top: a key
// given twice in one object is found in the object being built, nesting is the depth of the stack.
class CheckedBuilder {
public:
    CheckedBuilder(Json& out, const std::size_t& mark, const ListStream* stream = nullptr) : root_(out), mark_(mark), stream_(stream) {}

    bool null() { put(nullptr); return completed(); }
    bool boolean(bool v) { put(v); return completed(); }
    bool number_integer(Json::number_integer_t v) { put(v); return completed(); }
    bool number_unsigned(Json::number_unsigned_t v) { put(v); return completed(); }
    bool number_float(Json::number_float_t v, const std::string&) { put(v); return completed(); }
    bool string(std::string& v) { put(std::move(v)); return completed(); }
    bool binary(Json::binary_t& v) { put(std::move(v)); return completed(); }

    bool start_object(std::size_t) {
        if (!enter()) return false;
        stack_.push_back(put(Json::value_t::object));
        return true;
    }
    bool end_object() {
        stack_.pop_back();
        return completed();
    }
    bool start_array(std::size_t) {
        if (!enter()) return false;
        Json* list = put(Json::value_t::array);
        // Most lists of content are vectors of three: one allocation instead of three.
        list->get_ref<Json::array_t&>().reserve(4);
        if (stream_ && stack_.size() == 1 && stack_[0]->is_object() && lastKey_ == stream_->key) streamed_ = list;
        stack_.push_back(list);
        return true;
    }
    bool end_array() {
        stack_.pop_back();
        return completed();
    }
    bool key(std::string& k) {
        auto& members = stack_.back()->get_ref<Json::object_t&>();
        auto [at, added] = members.try_emplace(k);
        if (!added) return stop(mark_, "key '" + printable(k) + "' given twice in one object");
        slot_ = &at->second;
        if (stream_ && stack_.size() == 1) lastKey_ = k;
        return true;
    }
    template <class Exception> bool parse_error(std::size_t position, const std::string&, const Exception& e) {
        // The library's number overflow error has its own id; everything else is a syntax error.
        if (e.id == 406) return stop(position > 0 ? position - 1 : 0, "a number beyond the range of a double");
        return stop(position > 0 ? position - 1 : 0, "not valid JSON");
    }

    bool failed() const { return error_.has_value(); }
    const std::optional<std::pair<std::size_t, std::string>>& error() const { return error_; }

private:
    // A value just ended; an element of the streamed list goes to its taker.
    bool completed() {
        if (!streamed_ || stack_.size() != 2 || stack_[1] != streamed_) return true;
        auto& items = streamed_->get_ref<Json::array_t&>();
        if (items.empty()) return true;
        stream_->take(items.back());
        items.pop_back();
        return true;
    }
    // The new value's place: the root, the end of the open list, or the member of the last key.
    template <class Value> Json* put(Value&& v) {
        if (stack_.empty()) {
            root_ = Json(std::forward<Value>(v));
            return &root_;
        }
        Json& open = *stack_.back();
        if (open.is_array()) {
            auto& items = open.get_ref<Json::array_t&>();
            items.emplace_back(std::forward<Value>(v));
            return &items.back();
        }
        *slot_ = Json(std::forward<Value>(v));
        return slot_;
    }
    bool enter() {
        if (static_cast<int>(stack_.size()) + 1 > kMaxJsonNesting)
            return stop(mark_, "lists and objects nested more than " + std::to_string(kMaxJsonNesting) + " deep");
        return true;
    }
    bool stop(std::size_t offset, std::string message) {
        if (!error_) error_ = std::make_pair(offset, std::move(message));
        return false;
    }
    // A key as an error line may show it: control bytes and bytes above 0x7e as \xNN.
    static std::string printable(const std::string& s) {
        static const char* hex = "0123456789abcdef";
        std::string out;
        for (unsigned char c : s) {
            if (c >= 0x20 && c < 0x7f) out += static_cast<char>(c);
            else { out += "\\x"; out += hex[c >> 4]; out += hex[c & 15]; }
            if (out.size() > 80) { out += "..."; break; }
        }
        return out;
    }

    Json& root_;
    const std::size_t& mark_;
    std::vector<Json*> stack_;     // the open lists and objects
    Json* slot_ = nullptr;         // the member the last key made
    const ListStream* stream_;
    std::string lastKey_;          // the last key of the outermost object, while streaming
    Json* streamed_ = nullptr;     // the list whose elements go to stream_->take
    std::optional<std::pair<std::size_t, std::string>> error_;
};

template <class Iterator> bool parseWith(Iterator first, Iterator last, CheckedBuilder& builder) {
    try {
        return Json::sax_parse(first, last, &builder) && !builder.failed();
    } catch (const Json::exception&) {
        return false;
    }
}

} // namespace

std::optional<JsonTextError> parseJsonText(std::string_view text, Json& out, const ListStream* stream) {
    {
        // Most texts are valid: read them once without keeping track of the place.
        std::size_t unused = 0;
        Json result;
        CheckedBuilder builder(result, unused, stream);
        if (parseWith(text.data(), text.data() + text.size(), builder)) {
            out = std::move(result);
            return std::nullopt;
        }
    }
    // Read again, marking the place, to say where reading stopped.
    std::size_t mark = 0;
    Json result;
    CheckedBuilder builder(result, mark);
    const char* begin = text.data();
    MarkingIterator first(begin, begin, &mark), last(begin, begin + text.size(), &mark);
    if (parseWith(first, last, builder)) {
        out = std::move(result);
        return std::nullopt;
    }
    std::size_t at = builder.error() ? builder.error()->first : mark;
    at = std::min(at, text.size());
    JsonTextError error;
    error.line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
    error.message = builder.error() ? builder.error()->second : "not valid JSON";
    return error;
}

void releaseJson(Json& tree) {
    if (tree.is_object()) {
        auto& members = tree.get_ref<Json::object_t&>();
        for (auto& member : members) releaseJson(member.second);
        members.clear();
    } else if (tree.is_array()) {
        auto& items = tree.get_ref<Json::array_t&>();
        for (auto& item : items) releaseJson(item);
        items.clear();
    }
}

bool readJsonFile(const std::filesystem::path& file, Json& out, std::string& error, const ListStream* stream) {
    std::ifstream in(file, std::ios::binary);
    if (!in) { error = "cannot read the file"; return false; }
    std::string text;
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        auto size = std::filesystem::file_size(file, ec);
        if (!ec) text.reserve(static_cast<std::size_t>(size));
    }
    char buffer[1 << 16];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (auto e = parseJsonText(text, out, stream)) {
        error = e->describe();
        return false;
    }
    return true;
}

} // namespace gw
