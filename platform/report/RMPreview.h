#pragma once
// The preview window: zoom, page navigation, print, page setup, find, save as PDF, export, exit.

#include "RMBackend.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QStatusBar;
class QToolButton;
class QDoubleSpinBox;
class TRMPageView;

// Paper size, orientation and margins, in millimetres.
class TRMPageSetupDialog : public QDialog {
    Q_OBJECT
public:
    TRMPageSetupDialog(const TRMPage& page, QWidget* parent = nullptr);
    TRMPage Page() const;
    // Shows the dialog; true and the page changed when the operator confirms.
    static bool Execute(TRMPage& page, QWidget* parent);

private:
    QComboBox* cbPaper;
    QComboBox* cbOrientation;
    QDoubleSpinBox *edtWidth, *edtHeight, *edtLeft, *edtTop, *edtRight, *edtBottom;
};

class TRMPreviewWindow : public QDialog {
    Q_OBJECT
public:
    TRMPreviewWindow(TRMPreparedReport report, TRMRepaginate repaginate, QWidget* parent = nullptr);

    int PageIndex() const { return FPage; }
    double Zoom() const; // 1 = 100 %
    const TRMPreparedReport& Report() const { return FReport; }

    void GoToPage(int index);
    void SetZoomIndex(int index);
    // Finds the text on the current page or after it; false when it is not there.
    bool FindText(const QString& text);
    void ExportFile(const QString& fileName); // PDF and every export filter

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    bool FitsWindow() const; // the zoom is whole page or page width
    void updateView();
    void exported(const QString& file); // remembers the folder and says where the file went
    void printClick();
    void pageSetupClick();
    void findClick();
    void savePdfClick();
    void exportClick();

    TRMPreparedReport FReport;
    TRMRepaginate FRepaginate;
    int FPage = 0;
    QString FFound;
    QComboBox* cbZoom;
    QLabel* lblPage;
    QToolButton* btnPageSetup;
    QScrollArea* scroll;
    QStatusBar* statusLine;
    TRMPageView* view;
};
