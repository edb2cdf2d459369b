// The tablature window's lyrics line: the lyrics are drawn in Latin-1, so
// lyrics it cannot hold are refused as typed, and the line and the drawing
// keep the lyrics before them.
#include "platform/recordingsurface.h"
#include "platform/text.h"
#include "platform/widgets/controls.h"
#include "scales/frmtab.h"
#include "scales/scalesmodule.h"
#include "shell/appcontext.h"
#include "tests/common/windowfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <memory>

namespace qx::test {
namespace {

class TabLyrics : public ::testing::Test, public WindowFixture {
protected:
    TabLyrics() : WindowFixture(std::make_unique<RecordingMidi>())
    {
        ctx->foundation.NumStrings = 6;
        tab = std::make_unique<frmTAB>(*ctx, nullptr);
        tab->recordDrawingTo(&view, &layer);
    }

    // One key that brings the whole text (an input method's commit, or a
    // paste) over the selected line: the text arrives as typed.
    void typeOver(const QString &typed)
    {
        tab->rtbLyric->selectAll();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(tab->rtbLyric, &press);
    }

    RecordingSurface view;
    RecordingSurface layer;
    std::unique_ptr<frmTAB> tab;
};

TEST_F(TabLyrics, LettersBeyondLatin1AreRefusedAsTypedAndTheLyricsKeptStayDrawn)
{
    const TabBand &row = scalesModule(*ctx).tabBands[BandLyrics];
    const long back = tab->picTab->backColor();
    struct Case {
        const char *typed;   // UTF-8
        const char *latin1;  // as drawn, or null: refused
        const char *letters; // the letters the message names
    };
    const Case cases[] = {
        {"la", "la", nullptr},
        {"Se\xC3\xB1or", "Se\xF1or", nullptr},
        {"Se\xC3\xB1or \xD0\x94\xE2\x99\xAF", nullptr, "\xD0\x94 \xE2\x99\xAF"},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9", nullptr},
        {"\xE5\x92\x8C\xE5\xBC\xA6", nullptr, "\xE5\x92\x8C \xE5\xBC\xA6"},
        {"Gro\xC3\x9F", "Gro\xDF", nullptr},
        {"Intro \xF0\x9F\x8E\xB8", nullptr, "\xF0\x9F\x8E\xB8"},
    };
    std::string kept;  // as drawn
    QString shownKept; // as the line shows it
    for (const Case &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        boxes.clear();
        layer.ops.clear();

        typeOver(typed);

        // The key erases the lyrics as drawn; the change draws what is kept.
        const std::vector<DrawOp> prints = layer.of(DrawOp::Print);
        ASSERT_EQ(prints.size(), 2u);
        EXPECT_EQ(prints[0].text, kept);
        EXPECT_EQ(prints[0].foreColor, back);
        EXPECT_EQ(prints[1].foreColor, row.ForeColor);
        if (c.latin1) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(prints[1].text, c.latin1);
            EXPECT_EQ(tab->rtbLyric->text(), typed);
            kept = c.latin1;
            shownKept = typed;
        } else {
            EXPECT_EQ(boxes.size(), 1u);
            const QString shown = boxes.empty() ? QString() : boxes[0].shown();
            EXPECT_EQ(shown, beyondLatin1Message(QStringLiteral("The lyrics"), typed));
            EXPECT_TRUE(shown.contains(QStringLiteral("\"") + typed + QStringLiteral("\"")));
            EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.letters))) << shown.toStdString();
            // The line and the drawing hold the lyrics before.
            EXPECT_EQ(prints[1].text, kept);
            EXPECT_EQ(tab->rtbLyric->text(), shownKept);
        }
    }
}

} // namespace
} // namespace qx::test
