// The controller's Channel Access operations (the settings of the reads and
// the reads the macro language asks for) and the MySQL import of a macro.
// Failures go back to the run, titled as the "EPICS Error" and MySQL alerts;
// the run presents them.

#include "app/Manager.h"

#include "app/QueryEditor.h"
#include "io/EPICSImport.h"
#include "io/MySQLImport.h"

void Manager::epicsTimeout(double seconds)
{
    epicstimeout = seconds;
}

void Manager::epicsAddrList(const QString& list)
{
    EPICSImport::setAddressList(list);
}

Outcome Manager::epicsMaxArray(const QString& bytes)
{
    if (EPICSImport::setMaxArrayBytes(bytes))
        return Outcome::done();
    return Outcome::failed(EPICSImport::badMaxArrayMessage(bytes), EPICSImport::alertTitle());
}

Outcome Manager::epicsSetVar(const QString& name, const QString& variable)
{
    double value = 0;
    const Outcome read = EPICSImport::readValue(variable, epicstimeout, &value);
    if (!read.ok())
        return read;
    GV.insert(name, value);
    return Outcome::done();
}

Outcome Manager::importEPICS(VexaDocument& document, const QString& x, const QString& y)
{
    return EPICSImport::importEPICS(document, x, y, epicstimeout);
}

Outcome Manager::importMySQL(VexaDocument& document, const MySQLQuery& query)
{
    return MySQLImport::importMySQL(document, query, queryEditor_->palette());
}
