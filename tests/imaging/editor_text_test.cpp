// Typed texts of the image editor (the user labels, the form ID): the chord
// record holds Latin-1, so a text it cannot hold is refused as typed, and the
// box, the record and the drawing keep the text before it.
#include "platform/recordingsurface.h"
#include "platform/text.h"
#include "tests/imaging/editorfixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <functional>
#include <span>

namespace qx {
namespace {

constexpr long kFormIdColour = 1418480; // orange, beside the chord name

class EditorTypedText : public test::EditorFixture {
protected:
    EditorTypedText()
    {
        ChordDiagramRecord &r = ctx->CurrentChordRecord;
        r.ChordName = "C";
        r.IntervalsShown = ":1:3:5:1:3:X";
        r.UserLabel1 = "Verse";
        r.UserLabel2 = "Coda";
        r.VoicingNumber = 7;
    }

    // The player replaces the box's text in one entry (a paste or an input
    // method's commit): the text arrives whole, as typed.
    static void typeOver(QLineEdit *box, const QString &typed)
    {
        box->setFocus();
        box->selectAll();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(box, &press);
    }

    // A print of that text (in that colour, when one is given).
    static bool printed(const RecordingSurface &s, const std::string &text, long colour = -1)
    {
        for (const DrawOp &op : s.of(DrawOp::Print))
            if ((op.text == text || op.text == " " + text) && (colour < 0 || op.foreColor == colour))
                return true;
        return false;
    }
    static bool printedQuestionMark(const RecordingSurface &s)
    {
        for (const DrawOp &op : s.of(DrawOp::Print))
            if (op.text.find('?') != std::string::npos)
                return true;
        return false;
    }
};

TEST_F(EditorTypedText, LettersBeyondLatin1AreRefusedAsTypedAndTheKeptTextStays)
{
    ctx->hooks.ChordImageAction(*ctx, ImageOpenEditor);
    fSglPicBox *w = editor();
    ASSERT_NE(w, nullptr);
    // The form ID is drawn beside the name when its switch is on.
    if (!w->checks.at(EdCtl::chkChordForm)->isChecked())
        w->checks.at(EdCtl::chkChordForm)->click();
    ASSERT_TRUE(w->checks.at(EdCtl::chkUser1)->isChecked());
    ASSERT_TRUE(w->checks.at(EdCtl::chkUser2)->isChecked());
    RecordingSurface drawn;
    w->recordDrawingTo(&drawn);

    struct Box {
        const char *name;
        QLineEdit *box;
        QString what;
        // What the chord record holds for the box, and what is drawn for it.
        std::function<std::string()> stored;
        std::function<std::string(const std::string &)> drawnAs;
        long colour; // of its print; -1: any
    };
    ChordDiagramRecord &image = ctx->ImageChordRecord;
    auto asLabel = [](const std::string &kept) { return kept; };
    const Box textBoxes[] = {
        {"txtUser(1)", w->txtUser[0], "The user label", [&] { return image.UserLabel1.trimmed(); }, asLabel, -1},
        {"txtUser(2)", w->txtUser[1], "The user label", [&] { return image.UserLabel2.trimmed(); }, asLabel, -1},
        {"txtFormID", w->txtFormID, "The form ID", [&] { return std::to_string(image.VoicingNumber); },
         [](const std::string &kept) { return std::to_string(formIdOfText(kept)); }, kFormIdColour},
    };
    struct Case {
        const char *typed;   // UTF-8
        const char *latin1;  // what is kept, or null: refused
        const char *letters; // the letters the message names
    };
    const Case labelCases[] = {
        {"Se\xC3\xB1or", "Se\xF1or", nullptr},
        {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9", nullptr},
        {"Gro\xC3\x9F", "Gro\xDF", nullptr},
        {"Se\xC3\xB1or \xD0\x94\xE2\x99\xAF", nullptr, "\xD0\x94 \xE2\x99\xAF"},
        {"\xE5\x92\x8C\xE5\xBC\xA6", nullptr, "\xE5\x92\x8C \xE5\xBC\xA6"},
        {"Intro \xF0\x9F\x8E\xB8", nullptr, "\xF0\x9F\x8E\xB8"},
    };
    const Case formIdCases[] = {
        {"12", "12", nullptr},
        {"3\xC2\xBD", "3\xBD", nullptr},
        {"\xD9\xA3", nullptr, "\xD9\xA3"}, // an Arabic-Indic three
        {"2\xE5\x92\x8C", nullptr, "\xE5\x92\x8C"},
        {"\xF0\x9F\x8E\xB8", nullptr, "\xF0\x9F\x8E\xB8"},
    };

    for (const Box &b : textBoxes) {
        const bool formId = b.box == w->txtFormID;
        for (const Case &c : formId ? std::span<const Case>(formIdCases) : std::span<const Case>(labelCases)) {
            const QString typed = QString::fromUtf8(c.typed);
            SCOPED_TRACE(std::string(b.name) + " \"" + c.typed + "\"");
            const QString shownBefore = b.box->text();
            const std::string keptBefore = fromQ(shownBefore);
            const std::string storedBefore = b.stored();
            boxes.clear();
            drawn.ops.clear();

            typeOver(b.box, typed);

            if (c.latin1) {
                EXPECT_EQ(b.box->text(), typed);
                EXPECT_EQ(b.stored(), b.drawnAs(c.latin1));
                EXPECT_TRUE(printed(drawn, b.drawnAs(c.latin1), b.colour));
                EXPECT_TRUE(boxes.empty());
            } else {
                EXPECT_EQ(boxes.size(), 1u);
                const QString shown = boxes.empty() ? QString() : boxes[0].shown();
                EXPECT_EQ(shown, beyondLatin1Message(b.what, typed));
                EXPECT_TRUE(shown.contains(QStringLiteral("\"") + typed + QStringLiteral("\"")));
                EXPECT_TRUE(shown.endsWith(QString::fromUtf8(c.letters))) << shown.toStdString();
                // Nothing taken over: the box, the record and the drawing as before.
                EXPECT_EQ(b.box->text(), shownBefore);
                EXPECT_EQ(b.stored(), storedBefore);
                EXPECT_TRUE(drawn.ops.empty());
                drawn.ops.clear();
                w->DrawChord2();
                EXPECT_TRUE(printed(drawn, b.drawnAs(keptBefore), b.colour));
            }
            EXPECT_FALSE(printedQuestionMark(drawn));
        }
    }
    w->recordDrawingTo(nullptr);
}

} // namespace
} // namespace qx
