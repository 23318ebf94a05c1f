/*
 * Finds the GraphHost behind a controller's services with a dynamic_cast; null or non-host
 * services get the one shared idle host.
 */
#include "view/GraphHost.h"

#include "model/ManagerServices.h"

GraphHost& GraphHost::idle()
{
    // Every caller without a host shares this object, and so its mpcount.
    static GraphHost none;
    return none;
}

GraphHost& GraphHost::of(ManagerServices* services)
{
    auto* host = dynamic_cast<GraphHost*>(services);
    return host ? *host : idle();
}

const GraphHost& GraphHost::of(const ManagerServices* services)
{
    const auto* host = dynamic_cast<const GraphHost*>(services);
    return host ? *host : idle();
}
