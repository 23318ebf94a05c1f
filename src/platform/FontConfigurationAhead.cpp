#include "platform/FontConfigurationAhead.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace Font {

ConfigurationAhead::ConfigurationAhead()
{
    // The library keeps the first configuration made and lets any later
    // caller share it; a lookup that comes first reads its own, as without
    // this.
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: the first lookup reads it.
    }
}

ConfigurationAhead::~ConfigurationAhead()
{
    if (thread_.joinable())
        thread_.join();
}

} // namespace Font
