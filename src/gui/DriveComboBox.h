#pragma once
// The drive box: the mounted file systems, pseudo file systems left out. Its
// change (by the user or the program) is reported once per new drive.

#include <string>
#include <vector>

#include <QComboBox>

namespace pellucon {

struct TDrive {
    std::string root;   // mount point, "/" or "/media/usb"
    QString label;      // what the box shows
};

// Mounted file systems a user keeps files on.
std::vector<TDrive> MountedDrives();

// The mount point a folder lives on (the longest mount point that contains it).
std::string DriveRootOf(const std::string& folder);

class TDriveComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget* parent = nullptr);

    // Reads the mounted file systems again, keeping the selected drive.
    void Refresh();

    std::string drive() const;
    // Selects a drive (adding it when missing); one that differs reports a change.
    void setDrive(const std::string& root);

    // The box's report when it is first set up on the screen.
    void ReportChange() { emit changed(); }

signals:
    void changed();

protected:
    void showPopup() override;

private:
    int IndexOf(const std::string& root) const;
    void AddDrive(const TDrive& drive);
};

} // namespace pellucon
