/*
 * Describes the loadable module that supplies the MySQL client calls.
 */
#include "io/MySQLClient.h"

#ifndef VEXA_MYSQL_MODULE
#define VEXA_MYSQL_MODULE ""
#endif

ModuleFile MySQLClient::moduleFile()
{
    return {QStringLiteral("libvexa_mysql.so"), QStringLiteral(VEXA_MYSQL_MODULE), "vexaMySQLClient"};
}
