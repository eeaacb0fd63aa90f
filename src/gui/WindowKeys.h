#pragma once
// The window's keys: F5 reads the folder list and the file list again,
// Ctrl+Q closes the window as its close button does.

#include <QObject>

class QWidget;

namespace pellucon {

class TWindowKeys : public QObject {
    Q_OBJECT
public:
    // Binds the keys to `form`, whose lists are found by their object
    // names; a child of form.
    explicit TWindowKeys(QWidget& form);

    // F5: what is in the folder now, the selection kept where its files
    // still are. A folder that cannot be read is shown in the error box.
    void ReadAgain();

private:
    QWidget& form_;
};

} // namespace pellucon
