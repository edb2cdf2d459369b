/*
 * Packs a dragged voicing into mime data of the program's own type as three lines: the voicing,
 * its intervals and the start fret. The voicing is also set as plain text. ReadVoicingMimeData
 * splits the data back into those three lines.
 */
#include "voicings/drag/voicingdrag.h"

#include "foundation/numbers.h"

#include <QList>

namespace qx {

std::unique_ptr<QMimeData> VoicingMimeData(const DraggedVoicing &v)
{
    auto data = std::make_unique<QMimeData>();
    const std::string text = v.voicing + "\n" + v.intervals + "\n" + std::to_string(v.startFret);
    data->setData(kVoicingMimeType, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    data->setText(QString::fromLatin1(v.voicing.data(), static_cast<qsizetype>(v.voicing.size())));
    return data;
}

bool ReadVoicingMimeData(const QMimeData *data, DraggedVoicing &v)
{
    if (!data || !data->hasFormat(kVoicingMimeType))
        return false;
    const QList<QByteArray> parts = data->data(kVoicingMimeType).split('\n');
    // Any other line count, or an empty voicing line, means the data is not a voicing of ours.
    if (parts.size() != 3 || parts[0].isEmpty())
        return false;
    v.voicing = parts[0].toStdString();
    v.intervals = parts[1].toStdString();
    const double fret = Val(parts[2].toStdString());
    // A start fret outside 0..32767 (including an unreadable one that Val turns into a negative)
    // becomes 1.
    v.startFret = fret >= 0 && fret <= 32767 ? static_cast<int16_t>(fret) : int16_t(1);
    return true;
}

} // namespace qx
