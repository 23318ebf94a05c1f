// Every field of a style group's table, changed on its own, comes back
// through the document file, and through the style text run as a macro on a
// fresh document: the archive, the style writer and the setting commands all
// take their fields from the table, so a row added to it is checked here
// without a word of this test changing.

#include "MacroFakes.h"

#include "io/DocumentArchive.h"
#include "macro/StyleMacroWriter.h"
#include "model/AxisFields.h"
#include "model/BufferStyleFields.h"
#include "model/DataBuffer.h"
#include "model/ErrorBarFields.h"
#include "model/LegendFields.h"
#include "model/PageFields.h"
#include "platform/Font.h"
#include "view/VexaView.h"

#include <gtest/gtest.h>

#include <span>
#include <type_traits>
#include <variant>

namespace {

// A value other than the field's default that the field's command takes.
template <class Group> void change(Group& g, const StyleField::Row<Group>& row)
{
    std::visit(
        [&](auto member) {
            auto& field = g.*member;
            using T = std::remove_cvref_t<decltype(field)>;
            if constexpr (std::is_same_v<T, std::uint8_t>)
                field = field ? 0 : 1;
            else if constexpr (std::is_same_v<T, std::int8_t> || std::is_same_v<T, int>)
                field = row.reading == StyleField::Reading::UpTo ? T((field + 1) % (row.max + 1))
                                                                 : T(field + 1);
            else if constexpr (std::is_same_v<T, double>)
                field += 3;
            else if constexpr (std::is_same_v<T, QColor>)
                field = QColor(64, 128, 192, 255);
            else if constexpr (std::is_same_v<T, QFont>)
                field = Font::userFont(17);
            else if constexpr (std::is_same_v<T, QString>)
                field = QStringLiteral("12");
            else
                field.insert(QStringLiteral("1"), QStringLiteral("one"));
        },
        row.member);
}

template <class Group>
::testing::AssertionResult same(const Group& a, const Group& b, const StyleField::Row<Group>& row)
{
    return std::visit(
        [&](auto member) {
            const auto& x = a.*member;
            const auto& y = b.*member;
            using T = std::remove_cvref_t<decltype(x)>;
            bool equal = false;
            if constexpr (std::is_same_v<T, QColor>)
                equal = x.rgba() == y.rgba();
            else if constexpr (std::is_same_v<T, QFont>)
                equal = Font::storedName(x) == Font::storedName(y) && x.pointSizeF() == y.pointSizeF();
            else
                equal = x == y;
            return equal ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "differs";
        },
        row.member);
}

// Lines the style text writes only under a condition are all shown.
void showEverything(VexaDocument& d)
{
    d.DB.at(0)->errorbars.errorbarx = d.DB.at(0)->errorbars.errorbary = 1;
    d.legend.plotlegend = 1;
    d.page.framestyle = 1;
    d.page.framearrows = 1;
    d.axes[AxisX2].axis = 1;
}

// `group` finds the group in a document with one buffer.
template <class Group, class Find> void checkTable(std::span<const StyleField::Row<Group>> rows, Find group)
{
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        FakeMacroHost host;
        VexaDocument* d = host.currentDocument({3});
        showEverything(*d);
        change(group(*d), row);

        FakeMacroHost reader;
        VexaDocument& fromFile = *reader.currentDocument();
        DocumentArchive::SubviewViews views;
        const auto [bytes, stored]
            = DocumentArchive::dataRepresentationOfType(*d, DocumentArchive::documentType());
        ASSERT_TRUE(bytes.has_value()) << stored.message().toStdString();
        ASSERT_TRUE(
            DocumentArchive::loadDataRepresentation(fromFile, *bytes, DocumentArchive::documentType(), views)
                .ok());
        EXPECT_TRUE(same(group(*d), group(fromFile), row)) << "through the file";

        using Line = StyleField::Line;
        if (row.reading == StyleField::Reading::None || row.line == Line::None)
            continue;
        const QString text = StyleMacroWriter::styleMacroText(*d, QSizeF(500, 400));
        FakeMacroHost other;
        VexaDocument* fresh = other.currentDocument({3});
        EXPECT_EQ(runMacro(other, text), QString());
        EXPECT_TRUE(same(group(*d), group(*fresh), row)) << "through the style text:\n" << text.toStdString();
    }
}

TEST(StyleFieldTables, EveryLegendFieldComesBackThroughTheFileAndTheStyleText)
{
    checkTable<LegendSettings>(StyleField::legend,
                               [](VexaDocument& d) -> LegendSettings& { return d.legend; });
}

TEST(StyleFieldTables, EveryPageFieldComesBackThroughTheFileAndTheStyleText)
{
    checkTable<PageSettings>(StyleField::page, [](VexaDocument& d) -> PageSettings& { return d.page; });
}

TEST(StyleFieldTables, EveryAxisFieldComesBackThroughTheFileAndTheStyleText)
{
    // The top axis, which a new document hides: a shown axis writes its lines.
    checkTable<AxisSettings>(StyleField::axis,
                             [](VexaDocument& d) -> AxisSettings& { return d.axes[AxisX2]; });
}

TEST(StyleFieldTables, EveryBufferStyleFieldComesBackThroughTheFileAndTheStyleText)
{
    checkTable<BufferStyle>(StyleField::bufferStyle,
                            [](VexaDocument& d) -> BufferStyle& { return d.DB.at(0)->style; });
}

TEST(StyleFieldTables, EveryErrorBarFieldComesBackThroughTheFileAndTheStyleText)
{
    checkTable<ErrorBarSettings>(StyleField::errorBars,
                                 [](VexaDocument& d) -> ErrorBarSettings& { return d.DB.at(0)->errorbars; });
}

} // namespace
