/*
 * Describes the printing module's file; the build may set VEXA_PRINT_MODULE.
 */
#include "app/Printing.h"

#ifndef VEXA_PRINT_MODULE
#define VEXA_PRINT_MODULE ""
#endif

ModuleFile Printing::moduleFile()
{
    return {QStringLiteral("libvexa_print.so"), QStringLiteral(VEXA_PRINT_MODULE), "vexaPrinting"};
}
