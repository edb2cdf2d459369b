// The image editor and export as a player meets them: every click on a
// voicing copies its diagram through the hidden editor (draw, thumbnail
// chain, clipboard); one spinner step stores the preset, redraws and
// rebuilds the thumbnail; saving a 12-string whole-neck picture writes the
// chosen file, the companion and the 300 dpi copy.
#include "windowbenchmain.h"
#include "app/wiring.h"
#include "imaging/editor/fsglpicbox.h"
#include "imaging/imageexport.h"
#include "platform/dialogs.h"
#include "shell/appcontext.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// The program shared by the copy and spinner benchmarks: a context in a temporary folder, wired
// only for imaging, with an open C chord as the current record.
struct Program {
    QTemporaryDir dir;
    std::unique_ptr<qx::AppContext> ctx;

    Program()
    {
        const std::string root = dir.path().toStdString();
        ctx = std::make_unique<qx::AppContext>(qx::FoundationContext(
            qx::Folders(root + "/p", root + "/u"), qx::SettingsStore(std::filesystem::path(root + "/c"))));
        ctx->foundation.NumStrings = 6;
        ctx->foundation.DiagramFrets = 5;
        ctx->shell.ScreenDpi = 96;
        // The ChordImageAction hook called at the end of the constructor and in the benchmarks
        // comes from this wiring.
        qx::wireFolder(*ctx, "imaging");
        qx::ChordDiagramRecord &r = ctx->CurrentChordRecord;
        r.ChordName = "C";
        r.Voicing = ":6-1:53:42:30:21:10";
        r.IntervalsShown = ":X:1:3:5:1:3";
        r.TuningNames = ":E':B:G:D:A,:E,";
        r.StringCount = 6;
        r.FretsShown = 5;
        r.StartFret = 1;
        // The first click loads the editor and writes the first preset.
        ctx->hooks.ChordImageAction(*ctx, qx::ImageCopyToClipboard);
    }
    // Every registered window is deleted in the body, before ctx itself is destroyed with the
    // other members.
    ~Program()
    {
        for (QWidget *w : ctx->windows.list())
            delete w;
    }
    // Returns nullptr when no window of that name is registered or it is not the editor. Both
    // benchmarks check for this.
    qx::fSglPicBox *editor() const { return dynamic_cast<qx::fSglPicBox *>(ctx->window(qx::fSglPicBox::WindowName)); }
};

// Created on the first call, inside the first benchmark but before its loop. The constructor's
// first copy is therefore never timed.
Program &program()
{
    static Program p;
    return p;
}

void BM_ClickCopiesOpenChord(benchmark::State &st)
{
    Program &p = program();
    for (auto _ : st)
        p.ctx->hooks.ChordImageAction(*p.ctx, qx::ImageCopyToClipboard);
    // The check runs after the loop; the copies themselves report nothing.
    if (!p.editor() || p.editor()->picture().isNull())
        st.SkipWithError("no picture was drawn");
}
BENCHMARK(BM_ClickCopiesOpenChord)->Unit(benchmark::kMillisecond);

void BM_FontSpinnerStep(benchmark::State &st)
{
    Program &p = program();
    qx::fSglPicBox *w = p.editor();
    if (!w) {
        st.SkipWithError("no editor");
        return;
    }
    // The step alternates +1 and −1, so the value swings between v and v + 1. With v = 10 it goes
    // 11, 10, 11 and never drifts however many iterations run.
    int direction = 1;
    for (auto _ : st) {
        const int v = w->model().value(qx::EdCtl::UpDown1);
        w->model().change(qx::EdCtl::UpDown1, v + direction, qx::ChangeBy::User);
        direction = -direction;
    }
}
BENCHMARK(BM_FontSpinnerStep)->Unit(benchmark::kMillisecond);

// A whole-neck picture of a 12-string: 24 frets, the tones as dots.
QImage wholeNeck12()
{
    // Strings lie at y = 40 + s * 36, the twelfth at 436, where the fret lines end. Fret lines lie
    // at x = 40 + f * 60, with the nut (f = 0) drawn 6 wide.
    QImage img(1560, 520, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter g(&img);
    g.setRenderHint(QPainter::Antialiasing);
    for (int s = 0; s < 12; ++s)
        g.drawLine(40, 40 + s * 36, 1520, 40 + s * 36);
    for (int f = 0; f <= 24; ++f) {
        g.setPen(QPen(Qt::black, f == 0 ? 6 : 1));
        g.drawLine(40 + f * 60, 40, 40 + f * 60, 436);
    }
    const QColor colours[] = {QColor(215, 0, 0), QColor(0, 0, 255), QColor(240, 164, 21)};
    for (int s = 0; s < 12; ++s)
        for (int f = (s * 5) % 7; f < 24; f += 5) {
            g.setBrush(colours[(s + f) % 3]);
            g.setPen(Qt::black);
            g.drawEllipse(QPoint(70 + f * 60, 40 + s * 36), 13, 13);
            g.drawText(QRect(57 + f * 60, 27 + s * 36, 26, 26), Qt::AlignCenter, QString::number((s + f) % 7 + 1));
        }
    g.drawText(QRect(40, 470, 800, 40), Qt::AlignLeft, QStringLiteral("C major - 12 String Guitar"));
    return img;
}

void BM_SaveWholeNeck12(benchmark::State &st)
{
    // The filter index comes from DenseRange, one run for each of 1 to 4.
    const int filter = static_cast<int>(st.range(0));
    const QImage picture = wholeNeck12();
    QTemporaryDir out;
    const std::filesystem::path target = std::filesystem::path(out.path().toStdString()) / "C_whole_neck";
    // Every file dialog is answered with the same target and filter, so no dialog blocks the loop.
    // The handler is cleared after the loop.
    qx::dialogs::setFileDialogHandler([&](const qx::dialogs::FileDialogRequest &) {
        return std::optional<qx::dialogs::FileDialogAnswer>(qx::dialogs::FileDialogAnswer(target, filter));
    });
    size_t written = 0;
    for (auto _ : st)
        written = qx::SaveDiagramImage("C_whole_neck", "LastScale", picture).written.size();
    qx::dialogs::setFileDialogHandler(nullptr);
    // Only the last iteration's count is checked; three files are expected.
    if (written != 3)
        st.SkipWithError("not every file was written");
    st.SetLabel(qx::imageTypeOfFilter(filter)->filterEntry);
}
BENCHMARK(BM_SaveWholeNeck12)->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Each save replaces the last one's file.
    return qx::bench::runWindowBenchmarks(argc, argv, {}, [](const qx::dialogs::MessageBoxRequest &r) {
        // style & 7 picks out the button set. Yes/no boxes are answered Yes and any other box gets
        // its default answer.
        return (r.style & 7) == qx::dialogs::YesNo ? int(qx::dialogs::Yes) : qx::dialogs::defaultAnswer(r.style);
    });
}
