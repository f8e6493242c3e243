#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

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

// Timings of one machine vary by a quarter between runs: each side of a comparison is
// run this often and its median taken, so that a ratio is not one lucky run.
inline constexpr int kRunsPerSide = 3;

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The median of kRunsPerSide runs of `run`, each returning its seconds.
inline double medianSeconds(const std::function<double()>& run) {
    std::vector<double> seconds;
    for (int i = 0; i < kRunsPerSide; ++i)
        seconds.push_back(run());
    return median(seconds);
}

} // namespace bench
