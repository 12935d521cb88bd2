#pragma once
// The debug log: plain lines in order, kept in memory for the runner and tests,
// echoed to stderr when asked. Engine warnings carry the prefix "warning: ".
#include <cstdio>
#include <string>
#include <vector>

namespace gw {

class Log {
public:
    void write(const std::string& line) {
        lines_.push_back(line);
        if (echo_) std::fprintf(stderr, "%s\n", line.c_str());
    }
    void warn(const std::string& message) { write("warning: " + message); }

    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    void setEcho(bool on) { echo_ = on; }

private:
    std::vector<std::string> lines_;
    bool echo_ = false;
};

} // namespace gw
