#pragma once

#include <thread>

namespace Font {

// Reads the system's font configuration on a thread of its own while the
// program starts, so that the first font lookup (the first text measured)
// finds it read instead of reading it then: some hundred files of settings,
// a few milliseconds of every start. Made before the application object;
// waits for its thread when it goes.
class ConfigurationAhead {
public:
    ConfigurationAhead();
    ~ConfigurationAhead();
    ConfigurationAhead(const ConfigurationAhead&) = delete;
    ConfigurationAhead& operator=(const ConfigurationAhead&) = delete;

private:
    std::thread thread_;
};

} // namespace Font
