#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace bench {

class Stopwatch {
public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// One figure in the form every benchmark prints: "metric value unit".
inline void report(const std::string& metric, double value, const std::string& unit) {
    std::printf("%s %.3f %s\n", metric.c_str(), value, unit.c_str());
    std::fflush(stdout);
}

} // namespace bench
