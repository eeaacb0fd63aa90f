#pragma once
// Marks a tag field whose text a save would not store as typed: characters
// that the tag code page lacks (stored as "?") and, while an MP3 file is the
// current file, the end of a text that runs past the ID3v1 tag's 30 bytes
// (an ID3v2 tag, which keeps the text whole, is no reason for a mark). The mark
// is a text colour of its own and a tooltip naming what changes; a field
// without such text looks as it did.

#include "text/CodePage.h"

#include <vector>

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QString>

class QLineEdit;

namespace pellucon {

class TFieldMarks : public QObject {
    Q_OBJECT
public:
    explicit TFieldMarks(QObject* parent);

    // Follows the field's text; widthLimited: an ID3v1 field of 30 bytes.
    void Watch(QLineEdit* edit, bool widthLimited);
    // Whether the current file is an MP3 file; re-marks every field.
    void SetMp3Current(bool mp3);
    // The code page texts are stored in; re-marks every field.
    void SetCodePage(TCodePage page);

    static QColor MarkColour() { return QColor(0xD0, 0x40, 0x00); }

private:
    struct Field {
        QLineEdit* edit = nullptr;
        bool widthLimited = false;
        bool marked = false;
        QPalette palette;  // as it was before the mark
        QString toolTip;
    };
    void Mark(Field& field);

    std::vector<Field> fields_;
    bool mp3_ = false;
    TCodePage page_ = kDefaultCodePage;
};

} // namespace pellucon
