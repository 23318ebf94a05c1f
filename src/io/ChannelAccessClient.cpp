/*
 * Gives the Channel Access module's file name, the build's VEXA_CA_MODULE (empty when undefined)
 * and vexaChannelAccessClient.
 */
#include "io/ChannelAccessClient.h"

#ifndef VEXA_CA_MODULE
#define VEXA_CA_MODULE ""
#endif

ModuleFile ChannelAccessClient::moduleFile()
{
    return {QStringLiteral("libvexa_ca.so"), QStringLiteral(VEXA_CA_MODULE), "vexaChannelAccessClient"};
}
