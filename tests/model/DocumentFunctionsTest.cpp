/*
 * Checks the document functions that expressions call, by installing a DocumentFunctions bound to
 * a FakeManager before each test and removing it after. Each case parses expression text with eval
 * and compares the result value. The functions look at the manager's current drawing, so setting
 * manager.current.drawing to doc decides whether they see any buffers. Conversions between values
 * and points go through the document's view, here the linear ScaledView.
 */
#include "model/DocumentFunctions.h"

#include "Fakes.h"
#include "expression/Expression.h"
#include "model/VexaDocument.h"
#include "platform/Alert.h"

#include <gtest/gtest.h>

namespace {

// Invertible linear mappings that fold in the pair number: xPoint(3, 1) = 31 and xValue(30, 1) =
// 2; yPoint(3, 2) = 62 and yValue(60, 2) = 1.
struct ScaledView : FakeView {
    double xPoint(double v, int pair) const override { return v * 10 + pair; }
    double yPoint(double v, int pair) const override { return v * 20 + pair; }
    double xValue(double p, int pair) const override { return p / 10 - pair; }
    double yValue(double p, int pair) const override { return p / 20 - pair; }
};

class DocumentFunctionsTest : public ::testing::Test {
protected:
    // Installing in SetUp and clearing in TearDown keeps each test's expressions bound to the
    // functions object of that test's own fixture.
    void SetUp() override { ExpressionDocumentFunctions::install(&functions); }
    void TearDown() override { ExpressionDocumentFunctions::install(nullptr); }

    // Parses with scripted alerts in scope, so a parse error is recorded with its message rather
    // than shown; the result value is returned even then.
    double eval(const char* text)
    {
        ScriptedAlerts alerts;
        Expression e;
        EXPECT_TRUE(e.parse(QString::fromLatin1(text))) << text << ": " << e.err().toStdString();
        return e.resultValue();
    }

    // Appends a new buffer to doc and returns it; the reference stays valid as more buffers are
    // added, since each is held by its own unique_ptr.
    DataBuffer& add(std::initializer_list<std::pair<double, double>> points)
    {
        doc.DB.push_back(std::make_unique<DataBuffer>());
        for (auto [x, y] : points)
            doc.DB.back()->addDoubleValue(x, y);
        return *doc.DB.back();
    }

    // Members are built in declaration order, so manager exists before functions and doc take it.
    FakeManager manager;
    DocumentFunctions functions{manager};
    VexaDocument doc{&manager};
};

TEST_F(DocumentFunctionsTest, NoCurrentDocumentGivesZero)
{
    // The buffer exists, but with no current drawing set every function returns 0.
    add({{1, 2}});
    for (const char* t : {"xval(0;0)", "xmax 0", "txmax", "findy(1;0)", "xpoint(1;1)"})
        EXPECT_EQ(eval(t), 0) << t;
}

TEST_F(DocumentFunctionsTest, PointsAndExtents)
{
    manager.current.drawing = &doc;
    add({{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}});
    // A hidden buffer with the lowest x and highest y, so the t-prefixed extents include it and
    // the v-prefixed ones leave it out.
    DataBuffer& hidden = add({{-7, 100}});
    hidden.show = 0;

    struct Case {
        const char* text;
        double value;
    };
    // The first argument picks the buffer and the second the point: xval(0;1) is x of point 1 in
    // buffer 0, giving 2. Point 5, buffer -1 and buffer 2 give 0. Buffer 0.9 reads as buffer 0,
    // giving 1. The hidden buffer still counts for ymin 1 and for txmin and tymax.
    const Case cases[] = {
        {"xval(0;1)", 2}, {"yval(0;4)", 50}, {"xval(0;5)", 0}, {"xval(-1;0)", 0}, {"xval(0.9;0)", 1},
        {"xval(2;0)", 0}, {"xerr(0;1)", 0},  {"xmax 0", 5},    {"ymin 1", 100},   {"points 0", 5},
        {"points 9", 0},  {"txmin", -7},     {"vxmin", 1},     {"tymax", 100},    {"vymax", 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.text), c.value) << c.text;

    doc.DB[0]->setYDoubleErrorAt(1, 0.5);
    EXPECT_EQ(eval("yerr(0;1)"), 0.5);
    // With both buffers hidden no visible extent remains, and vxmin gives 0.
    doc.DB[0]->show = 0;
    EXPECT_EQ(eval("vxmin"), 0);
}

TEST_F(DocumentFunctionsTest, FindWalksTheFirstSpanningSegment)
{
    manager.current.drawing = &doc;
    add({{1, 10}, {2, 20}, {3, 30}});
    add({{1, 10}, {2, 20}, {2, 40}, {3, 50}});
    add({{5, 5}});
    add({{1, 10}, {1, 30}});
    struct Case {
        const char* text;
        double value;
    };
    // findy(2.5;0) interpolates 20 and 30 to 25, and findx(15;0) inverts it to 1.5. In buffer 1 x
    // = 2 appears twice and the first segment reaching it gives 20. A one-point buffer has no
    // segment and gives 0. Buffer 3's zero-width segment at x = 1 gives the mean of 10 and 30.
    const Case cases[] = {
        {"findy(2.5;0)", 25}, {"findy(5;0)", 0},  {"findy(2;1)", 20}, {"findy(5;2)", 0},
        {"findx(15;0)", 1.5}, {"findy(1;3)", 20}, {"findy(1;9)", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval(c.text), c.value) << c.text;
}

TEST_F(DocumentFunctionsTest, ConversionsGoThroughTheDocumentsView)
{
    manager.current.drawing = &doc;
    // With no view on the document the conversion yields 0.
    EXPECT_EQ(eval("xpoint(3;1)"), 0); // no view yet
    ScaledView view;
    doc.PV = &view;
    EXPECT_EQ(eval("xpoint(3;1)"), 31);
    EXPECT_EQ(eval("ypoint(3;2)"), 62);
    EXPECT_EQ(eval("xvalue(30;1)"), 2);
    EXPECT_EQ(eval("yvalue(60;2)"), 1);
}

} // namespace
