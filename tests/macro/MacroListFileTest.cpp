// Stored macros as list archives: the records, list files on disk, and
// archives that are no macro list.

#include "macro/MacroListFile.h"

#include "io/QueryListFile.h"
#include "io/StoredListFile.h"
#include "support/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Plain copy of the four fields a Macro is compared by; the defaulted equality lets whole lists
// read back be checked against sample with one EXPECT_EQ.
struct Fields {
    QString name, src;
    int shortcut, type;
    friend bool operator==(const Fields&, const Fields&) = default;
};

// Keeps list order, so the comparison with sample also checks that reading keeps the order the
// macros were written in.
std::vector<Fields> fieldsOf(const std::vector<std::shared_ptr<Macro>>& list)
{
    std::vector<Fields> out;
    for (const auto& m : list)
        out.push_back({m->name, m->src, m->shortcut, m->type});
    return out;
}

// Three macros that together use all three type constants, a zero and two letter shortcuts, a
// non-ASCII name with an ampersand, an empty source, and sources holding quotes, newlines and
// dollar signs.
const std::vector<Fields> sample = {
    {QStringLiteral("Fit"), QStringLiteral("reg 0 100\nprint \"a = $rega\"\n"), 'g', MacroTypeLanguage},
    {QStringLiteral("Double y"), QStringLiteral("for (@B) { $_->{y} = [map { 2 * $_ } @{$_->{y}}] }"), 0,
     MacroTypePerlFilter},
    {QStringLiteral("Caf\u00e9 & co"), QString(), 'G', MacroTypePerlImport},
};

std::vector<std::unique_ptr<Macro>> macrosOf(const std::vector<Fields>& fields)
{
    std::vector<std::unique_ptr<Macro>> out;
    for (const Fields& f : fields)
        out.push_back(std::make_unique<Macro>(f.name, f.src, f.shortcut, f.type));
    return out;
}

// Borrowed pointers for write; they stay valid only while the unique_ptrs in the list passed in
// live.
std::vector<const Macro*> pointers(const std::vector<std::unique_ptr<Macro>>& list)
{
    std::vector<const Macro*> out;
    for (const auto& m : list)
        out.push_back(m.get());
    return out;
}

TEST(MacroListFile, FilesKeepEveryFieldAndOrderAndAreOwnerOnly)
{
    const auto macros = macrosOf(sample);
    const QString path = TestSupport::scratchDir() + QStringLiteral("/list.mavexa");
    const Outcome written = MacroListFile::write(path, pointers(macros));
    ASSERT_TRUE(written.ok()) << written.message().toStdString();
    // Masking with 0777 keeps only the permission bits; 0600 means the owner alone may read and
    // write the file.
    struct stat st { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, mode_t(0600));

    // read gives the list (empty on failure) and an outcome whose message explains a failure.
    const auto [back, read] = MacroListFile::read(path);
    ASSERT_TRUE(back) << read.message().toStdString();
    EXPECT_EQ(fieldsOf(*back), sample);
    QFile::remove(path);
}

TEST(MacroListFile, AMacroListedTwiceBecomesTwoObjects)
{
    const Macro one(QStringLiteral("a"), QStringLiteral("print 1"), 'a', 0);
    const auto bytes = StoredListFile::archive({&one, &one}).first;
    ASSERT_TRUE(bytes);
    const auto back = MacroListFile::unarchive(*bytes).first;
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    // The same object archived twice comes back as two distinct objects, not one shared pointer,
    // each with the full fields.
    EXPECT_NE((*back)[0], (*back)[1]);
    EXPECT_EQ(fieldsOf(*back)[1], (Fields{QStringLiteral("a"), QStringLiteral("print 1"), 'a', 0}));
}

TEST(MacroListFile, ListsOfOtherThingsAreRefusedWithAReason)
{
    // A well-formed archive of another kind, plain macro text and empty bytes: each must give no
    // list and a non-empty reason.
    const auto queries = QueryListFile::archive({MySQLQuery::defaultQuery()}).first;
    ASSERT_TRUE(queries);
    for (const QByteArray& bytes : {*queries, QByteArray("print 1\n"), QByteArray()}) {
        const auto [macros, refused] = MacroListFile::unarchive(bytes);
        EXPECT_FALSE(macros);
        EXPECT_FALSE(refused.message().isEmpty());
    }
}

} // namespace
