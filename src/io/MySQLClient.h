#pragma once

// The MySQL client library's calls we make. The library, and the TLS
// libraries it pulls in, live in a module of their own (io/mysql), loaded
// on the first query instead of at every start of the program.

#include <mysql.h>

#include "platform/LoadableModule.h"

#include <QString>

#include <cstddef>

struct MySQLClient {
    std::size_t size; // of the table the module was built with
    decltype(&mysql_init) init;
    decltype(&mysql_options) options;
    decltype(&mysql_real_connect) realConnect;
    decltype(&mysql_errno) errorNumber;
    decltype(&mysql_error) error;
    decltype(&mysql_query) query;
    decltype(&mysql_use_result) useResult;
    decltype(&mysql_fetch_field) fetchField;
    decltype(&mysql_field_count) fieldCount;
    decltype(&mysql_fetch_row) fetchRow;
    decltype(&mysql_free_result) freeResult;
    decltype(&mysql_close) close;

    // The calls and the module's file (see moduleOf).
    static ModuleFile moduleFile();
    static const MySQLClient* get(QString& why) { return moduleOf<MySQLClient>().table<MySQLClient>(why); }
    static QString moduleFileFor(const QString& executableDir)
    {
        return moduleOf<MySQLClient>().fileFor(executableDir);
    }
};
