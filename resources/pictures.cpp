/*
 * Loads the program's pictures from a Qt resource collection by name, ignoring letter case. On
 * first use, catalogue() reads a tab-separated index and records each picture's kind, hot spot and
 * the sizes encoded in its file names. It maps each upper-cased name to its entry, and the
 * catalogue is never freed. load() decodes images only when asked and caches them under a mutex,
 * so each file is read once. programPicture picks the stored size nearest a request, programIcon
 * combines every size, and programPictureOr reports missing names and returns a black disc or a
 * null image.
 */
#include "resources/pictures.h"

#include <QDebug>
#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QTextStream>

#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>

// The collection is compiled into this static library; pull it in explicitly
// (the macro must stand outside any namespace).
static void initPictureResources()
{
    Q_INIT_RESOURCE(qx_pictures);
}

namespace qx {

namespace {

struct Entry {
    ProgramPictureInfo info;
    // Parallel to info.widths and info.heights: index i of each describes the same file.
    std::vector<QString> files; // smallest first
};

struct Catalogue {
    std::vector<Entry> entries;
    std::vector<ProgramPictureInfo> infos;
    // Values are indices into entries, which keep the index file's order.
    std::map<std::string, size_t> byName; // upper-case name -> entry
    QHash<QString, QImage> loaded;
    std::mutex mutex;
};

std::string upper(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

PictureKind kindOf(const QString &k)
{
    if (k == QLatin1String("icon"))
        return PictureKind::Icon;
    if (k == QLatin1String("cursor"))
        return PictureKind::Cursor;
    return PictureKind::Bitmap;
}

Catalogue &catalogue()
{
    // The lambda runs once. If the index cannot be opened, the catalogue stays empty, so every
    // lookup fails and programPictures() is empty.
    static Catalogue *cat = [] {
        initPictureResources();
        auto *c = new Catalogue;
        QFile index(QStringLiteral(":/qx/pictures/index.txt"));
        if (!index.open(QIODevice::ReadOnly))
            return c;
        QTextStream in(&index);
        // name, kind, hot spot x, hot spot y, files...
        while (!in.atEnd()) {
            const QStringList f = in.readLine().split(QLatin1Char('\t'));
            // Lines with fewer than five fields name no file and are skipped.
            if (f.size() < 5)
                continue;
            Entry e;
            e.info.name = f[0].toStdString();
            e.info.kind = kindOf(f[1]);
            e.info.hotSpot = QPoint(f[2].toInt(), f[3].toInt());
            for (int i = 4; i < f.size(); ++i) {
                const QString file = QStringLiteral(":/qx/pictures/") + f[i];
                // The size is part of the file name: <stem>_<w>x<h>.png.
                const QString dims = f[i].section(QLatin1Char('_'), -1).section(QLatin1Char('.'), 0, 0);
                e.info.widths.push_back(dims.section(QLatin1Char('x'), 0, 0).toInt());
                e.info.heights.push_back(dims.section(QLatin1Char('x'), 1, 1).toInt());
                e.files.push_back(file);
            }
            // If two names differ only in case, emplace keeps the first mapping, but both still go
            // into entries and infos.
            c->byName.emplace(upper(e.info.name), c->entries.size());
            c->infos.push_back(e.info);
            c->entries.push_back(std::move(e));
        }
        return c;
    }();
    return *cat;
}

const Entry *find(std::string_view name)
{
    Catalogue &c = catalogue();
    const auto it = c.byName.find(upper(name));
    return it == c.byName.end() ? nullptr : &c.entries[it->second];
}

QImage load(const QString &file)
{
    Catalogue &c = catalogue();
    // The lock covers both the lookup and the insertion in the shared hash. A file that fails to
    // decode is cached as a null image, so it is not read again.
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.loaded.find(file);
    if (it == c.loaded.end())
        it = c.loaded.insert(file, QImage(file));
    return it.value();
}

QImage standInDisc()
{
    QImage img(16, 16, QImage::Format_ARGB32);
    // A transparent background, so only the disc shows.
    img.fill(qRgba(255, 255, 255, 0));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // A radius of 7.5 around (8, 8) fills the 16-pixel square edge to edge.
    p.drawEllipse(QPointF(8, 8), 7.5, 7.5);
    return img;
}

} // namespace

const std::vector<ProgramPictureInfo> &programPictures()
{
    return catalogue().infos;
}

bool hasProgramPicture(std::string_view name)
{
    return find(name) != nullptr;
}

QImage programPicture(std::string_view name, int size)
{
    const Entry *e = find(name);
    if (!e || e->files.empty())
        return {};
    // Without a size, the first listed file is used. With size 20 and widths 16 and 32, the
    // distances are 4 and 12, so 16 wins. On a tie the earlier file stays, because only a strictly
    // smaller distance replaces the pick.
    size_t pick = 0;
    if (size > 0) {
        int best = -1;
        for (size_t i = 0; i < e->files.size(); ++i) {
            const int d = std::abs(e->info.widths[i] - size);
            if (best < 0 || d < best) {
                best = d;
                pick = i;
            }
        }
    }
    return load(e->files[pick]);
}

QIcon programIcon(std::string_view name)
{
    const Entry *e = find(name);
    if (!e)
        return {};
    QIcon icon;
    for (const QString &file : e->files)
        icon.addPixmap(QPixmap::fromImage(load(file)));
    return icon;
}

QPoint programCursorHotSpot(std::string_view name)
{
    const Entry *e = find(name);
    if (!e || e->files.empty())
        return {};
    if (e->info.kind == PictureKind::Cursor)
        return e->info.hotSpot;
    // Non-cursors use the middle of their last listed size.
    return QPoint(e->info.widths.back() / 2, e->info.heights.back() / 2);
}

QImage programPictureOr(std::string_view name, MissingPicture standIn,
                        const std::function<void(std::string_view)> &reportMissing)
{
    QImage img = programPicture(name);
    if (!img.isNull())
        return img;
    // A report function replaces the warning; it does not run in addition to it.
    if (reportMissing)
        reportMissing(name);
    else
        qWarning("No picture named \"%.*s\"", static_cast<int>(name.size()), name.data());
    // Returned only when the name is unknown or its file decodes to a null image.
    return standIn == MissingPicture::Disc ? standInDisc() : QImage();
}

} // namespace qx
