/*
 * Shows a prepared report one page at a time in a modal dialog, and provides a page setup dialog
 * for paper size, orientation and margins in millimetres. The preview keeps the report, the
 * current page index and the last found text. updateView renders the current page at a dpi derived
 * from the zoom choice into a TRMPageView, which paints that image with red frames around found
 * texts. Navigation, find and page setup change that state and then call updateView; page setup
 * replaces the whole report through the repaginate callback. The PDF and export save dialogs share
 * a start folder that follows the last file written.
 */
#include "RMPreview.h"

#include "Dialogs.h"
#include "Forms.h"
#include "RMExport.h"
#include "RMMessages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString FindCaption = QStringLiteral("查找");
const QString NotFound = QStringLiteral("未找到“%1”");
const QString PreviewCaption = QStringLiteral("打印预览");
const QString BadPaper = QStringLiteral("纸张太小或边距太大，放不下报表内容");
const QString PdfFilter = QStringLiteral("PDF 文件 (*.pdf)");

// One entry of the zoom list; cbZoom holds the captions in this order, so a combo index selects
// the factor.
struct TZoom {
    const char* Caption;
    double Factor; // 0: whole page, -1: page width
};
const TZoom Zooms[] = {{"整页", 0}, {"页宽", -1},  {"50%", 0.5}, {"75%", 0.75},
                       {"100%", 1}, {"150%", 1.5}, {"200%", 2}};

// Export dialogs start in the user's documents folder, then in the folder used last.
QString LastExportFolder;

// Builds the save dialog's proposed path. The remembered folder is used when set; otherwise the
// documents folder, created if missing; if there is none or it cannot be made, the home folder.
// For example, "Sales.pdf" becomes the documents folder joined with "Sales.pdf".
QString ExportStartPath(const QString& name) {
    QString folder = LastExportFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (folder.isEmpty() || !QDir().mkpath(folder))
            folder = QDir::homePath();
    }
    return QDir(folder).filePath(name);
}

} // namespace

// Edits a copy through the dialog and writes it back into page only on OK, so a cancelled dialog
// leaves the caller's page untouched.
bool TRMPageSetupDialog::Execute(TRMPage& page, QWidget* parent) {
    TRMPageSetupDialog dialog(page, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    page = dialog.Page();
    return true;
}

TRMPageSetupDialog::TRMPageSetupDialog(const TRMPage& page, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RMPageSetup"));
    setWindowTitle(QStringLiteral("页面设置"));
    auto* form = new QFormLayout(this);
    // Makes a one-decimal millimetre box ranging from 0 to max; the paper sizes allow up to 2000
    // mm and the margins up to 500 mm.
    auto spin = [&](const char* name, double value, double max) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(QLatin1String(name));
        box->setDecimals(1);
        box->setRange(0, max);
        box->setSuffix(QStringLiteral(" mm"));
        box->setValue(value);
        return box;
    };
    edtWidth = spin("edtWidth", page.Width, 2000);
    edtHeight = spin("edtHeight", page.Height, 2000);
    cbPaper = new QComboBox(this);
    cbPaper->setObjectName(QStringLiteral("cbPaper"));
    const QPageSize::PageSizeId sizes[] = {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B5,
                                           QPageSize::Letter};
    // Item 0 carries no data, so choosing it leaves the width and height boxes as they are.
    cbPaper->addItem(QStringLiteral("自定义"));
    for (const auto id : sizes) {
        const QSizeF mm = QPageSize::size(id, QPageSize::Millimeter);
        cbPaper->addItem(QPageSize::name(id), mm);
        // The paper is preselected when both of its dimensions lie within 0.5 mm of the page's
        // Width and Height as given. This runs before the currentIndexChanged connection, so
        // preselecting does not overwrite the boxes.
        if (qAbs(mm.width() - page.Width) < 0.5 && qAbs(mm.height() - page.Height) < 0.5)
            cbPaper->setCurrentIndex(cbPaper->count() - 1);
    }
    // Picking a standard paper copies its millimetre size into the width and height boxes; the
    // invalid QSizeF of the custom item fails isValid and changes nothing.
    connect(cbPaper, &QComboBox::currentIndexChanged, this, [this](int index) {
        const QSizeF mm = cbPaper->itemData(index).toSizeF();
        if (mm.isValid()) {
            edtWidth->setValue(mm.width());
            edtHeight->setValue(mm.height());
        }
    });
    cbOrientation = new QComboBox(this);
    cbOrientation->setObjectName(QStringLiteral("cbOrientation"));
    cbOrientation->addItems({QStringLiteral("纵向"), QStringLiteral("横向")});
    cbOrientation->setCurrentIndex(page.Landscape ? 1 : 0);
    edtLeft = spin("edtLeft", page.MarginLeft, 500);
    edtTop = spin("edtTop", page.MarginTop, 500);
    edtRight = spin("edtRight", page.MarginRight, 500);
    edtBottom = spin("edtBottom", page.MarginBottom, 500);
    form->addRow(QStringLiteral("纸张:"), cbPaper);
    form->addRow(QStringLiteral("宽度:"), edtWidth);
    form->addRow(QStringLiteral("高度:"), edtHeight);
    form->addRow(QStringLiteral("方向:"), cbOrientation);
    form->addRow(QStringLiteral("左边距:"), edtLeft);
    form->addRow(QStringLiteral("上边距:"), edtTop);
    form->addRow(QStringLiteral("右边距:"), edtRight);
    form->addRow(QStringLiteral("下边距:"), edtBottom);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Margins that leave no room on the paper are refused before the layout sees them.
        const TRMPage p = Page();
        const QSizeF size = p.Size();
        // Refuses a side under 10 mm, and margins that leave 5 mm or less across Size(). For
        // example, with a Size width of 210, margins of 100 and 106 sum to 206, which is not below
        // 205, so the dialog stays open.
        if (p.Width < 10 || p.Height < 10 || p.MarginLeft + p.MarginRight >= size.width() - 5 ||
            p.MarginTop + p.MarginBottom >= size.height() - 5) {
            MessageBoxA(WindowHandle(this), BadPaper, QStringLiteral("页面设置"), MB_ICONWARNING);
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Reads the current widget values with no checks; Execute validates only through the OK handler
// above.
TRMPage TRMPageSetupDialog::Page() const {
    TRMPage p;
    p.Width = edtWidth->value();
    p.Height = edtHeight->value();
    p.Landscape = cbOrientation->currentIndex() == 1;
    p.MarginLeft = edtLeft->value();
    p.MarginTop = edtTop->value();
    p.MarginRight = edtRight->value();
    p.MarginBottom = edtBottom->value();
    return p;
}

// Displays one rendered page at the image's own size inside the scroll area; the gray fill shows
// around the image when the widget is larger.
class TRMPageView : public QWidget {
public:
    using QWidget::QWidget;
    QImage Image;
    // Filled by updateView using the same dpi as Image, so the frames line up with the rendered
    // text.
    QList<QRectF> Marks; // found texts, in image pixels
    QSize sizeHint() const override { return Image.size(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), Qt::gray);
        p.drawImage(0, 0, Image);
        p.setPen(QPen(Qt::red, 2));
        for (const QRectF& r : Marks)
            p.drawRect(r);
    }
};

TRMPreviewWindow::TRMPreviewWindow(TRMPreparedReport report, TRMRepaginate repaginate, QWidget* parent)
    : QDialog(parent), FReport(std::move(report)), FRepaginate(std::move(repaginate)) {
    setObjectName(QStringLiteral("RMPreview"));
    setWindowTitle(FReport.Title.isEmpty() ? PreviewCaption
                                           : PreviewCaption + QStringLiteral(" - ") + FReport.Title);
    resize(900, 700);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QToolBar(this);
    layout->addWidget(bar);
    // Adds a text-only tool button whose click runs the handler through GuardEvent; the button is
    // returned so the caller can keep it.
    auto button = [&](const char* name, const QString& caption, auto handler) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QLatin1String(name));
        b->setText(caption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, handler] { GuardEvent(this, handler); });
        return b;
    };
    cbZoom = new QComboBox(bar);
    cbZoom->setObjectName(QStringLiteral("cbZoom"));
    // The items are added before currentIndexChanged is connected, so filling the combo does not
    // render. The first entry, whole page, becomes the starting zoom.
    for (const TZoom& z : Zooms)
        cbZoom->addItem(QString::fromUtf8(z.Caption));
    bar->addWidget(cbZoom);
    button("btnFirst", QStringLiteral("首页"), [this] { GoToPage(0); });
    button("btnPrior", QStringLiteral("上页"), [this] { GoToPage(FPage - 1); });
    lblPage = new QLabel(bar);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    bar->addWidget(lblPage);
    button("btnNext", QStringLiteral("下页"), [this] { GoToPage(FPage + 1); });
    button("btnLast", QStringLiteral("末页"), [this] { GoToPage(int(FReport.Pages.size()) - 1); });
    bar->addSeparator();
    button("btnPrint", QStringLiteral("打印"), [this] { printClick(); });
    btnPageSetup = button("btnPageSetup", QStringLiteral("页面设置"), [this] { pageSetupClick(); });
    // Page setup can only work through the repaginate callback, so the button is disabled when
    // none was given.
    btnPageSetup->setEnabled(bool(FRepaginate));
    button("btnFind", QStringLiteral("查找"), [this] { findClick(); });
    button("btnSavePdf", QStringLiteral("存为PDF"), [this] { savePdfClick(); });
    button("btnExport", QStringLiteral("导出"), [this] { exportClick(); });
    button("btnExit", QStringLiteral("退出"), [this] { reject(); });

    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("scrollPages"));
    scroll->setAlignment(Qt::AlignHCenter);
    view = new TRMPageView;
    scroll->setWidget(view);
    layout->addWidget(scroll, 1);
    statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusLine"));
    statusLine->setSizeGripEnabled(false);
    layout->addWidget(statusLine);
    connect(cbZoom, &QComboBox::currentIndexChanged, this, Guarded(this, [this](int) { updateView(); }));
    // This first render uses the viewport size before the dialog is shown; showEvent renders again
    // once the real size is known for the fitting zooms.
    updateView();
    // As the other dialogs: in the middle of the screen before it shows (else Qt puts it over its owner).
    CentreOnScreen(this);
}

// Returns the factor relative to 96 dpi. A positive table factor is returned as is; otherwise it
// fits the page's millimetre size into the viewport minus 4 pixels, never going below 0.1.
// Example: with an 800×600 area and a 210×297 mm paper, the page is 793.7×1122.5 px at 96 dpi;
// page width gives 1.008 and whole page gives min(1.008, 0.535) = 0.535.
double TRMPreviewWindow::Zoom() const {
    if (FReport.Pages.isEmpty())
        return 1;
    // The clamp keeps the lookup inside Zooms even when the combo reports index -1.
    const double factor = Zooms[std::clamp(cbZoom->currentIndex(), 0, int(std::size(Zooms)) - 1)].Factor;
    if (factor > 0)
        return factor;
    const QSizeF mm = FReport.Pages[FPage].Paper.Size();
    const double dotsPerMm100 = 96 / 25.4;
    const QSize area = scroll->viewport()->size() - QSize(4, 4);
    const double byWidth = area.width() / (mm.width() * dotsPerMm100);
    if (factor < 0)
        return std::max(0.1, byWidth);
    return std::max(0.1, std::min(byWidth, area.height() / (mm.height() * dotsPerMm100)));
}

bool TRMPreviewWindow::FitsWindow() const {
    // True for the whole-page (0) and page-width (-1) entries, whose factor depends on the window
    // size.
    return Zooms[std::clamp(cbZoom->currentIndex(), 0, int(std::size(Zooms)) - 1)].Factor <= 0;
}

// A zoom that fits the page to the window is known only once the window has its size.
void TRMPreviewWindow::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (FitsWindow())
        GuardEvent(this, [this] { updateView(); });
}

void TRMPreviewWindow::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The isVisible test skips the resizes that happen during construction, before showEvent has
    // run.
    if (FitsWindow() && isVisible())
        GuardEvent(this, [this] { updateView(); });
}

void TRMPreviewWindow::SetZoomIndex(int index) {
    cbZoom->setCurrentIndex(index);
}

// Clamps to the page range, so Prior on the first page or Next on the last redraws the same page;
// with no pages nothing changes.
void TRMPreviewWindow::GoToPage(int index) {
    if (FReport.Pages.isEmpty())
        return;
    FPage = std::clamp(index, 0, int(FReport.Pages.size()) - 1);
    updateView();
}

void TRMPreviewWindow::updateView() {
    const int pages = int(FReport.Pages.size());
    // Shows 0 of 0 when the report has no pages; otherwise FPage is shown 1-based.
    lblPage->setText(QStringLiteral(" 第%1页/共%2页 ").arg(pages ? FPage + 1 : 0).arg(pages));
    view->Marks.clear();
    if (!pages) {
        view->Image = QImage();
        view->resize(0, 0);
        return;
    }
    // Example: a zoom of 0.535 gives qRound(51.4) = 51 dpi; the lower bound of 10 keeps tiny
    // fitting zooms renderable.
    const int dpi = std::max(10, qRound(96 * Zoom()));
    const TRMPreparedPage& page = FReport.Pages[FPage];
    view->Image = RMPainter::RenderPage(page, dpi);
    // Every item on this page whose text contains the last found text, ignoring case, gets a
    // frame. Marks are rebuilt on each render, so the highlight follows the search onto any page
    // shown.
    if (!FFound.isEmpty())
        for (const TRMPreparedItem& item : page.Items)
            if (item.Text.contains(FFound, Qt::CaseInsensitive)) {
                // Item rectangles are in millimetres; at 96 dpi k is about 3.78, so an item at x =
                // 20 mm is framed at 75.6 px.
                const double k = dpi / 25.4;
                view->Marks.append(QRectF(item.Rect.x() * k, item.Rect.y() * k, item.Rect.width() * k,
                                          item.Rect.height() * k));
            }
    view->resize(view->Image.size());
    view->update();
}

bool TRMPreviewWindow::FindText(const QString& text) {
    if (text.isEmpty())
        return false;
    // From the page after the last hit, so repeating the search walks on.
    const int pages = int(FReport.Pages.size());
    // Repeating the last text starts one page after the current one; new text starts on the
    // current page. Example: with 5 pages, FPage 3 and the same text again, pages are tried in the
    // order 4, 0, 1, 2, 3.
    const int start = text.compare(FFound, Qt::CaseInsensitive) == 0 ? FPage + 1 : FPage;
    for (int n = 0; n < pages; ++n) {
        const int p = (start + n) % pages;
        for (const TRMPreparedItem& item : FReport.Pages[p].Items)
            if (item.Text.contains(text, Qt::CaseInsensitive)) {
                // FFound changes only on a hit, so a failed search keeps the previous highlight
                // and start rule.
                FFound = text;
                GoToPage(p);
                return true;
            }
    }
    return false;
}

void TRMPreviewWindow::ExportFile(const QString& fileName) {
    RMExport::Export(FReport, fileName);
}

void TRMPreviewWindow::printClick() {
    RMPrint::Print(FReport, true, this); // a print that becomes a file says so on the status line
}

void TRMPreviewWindow::pageSetupClick() {
    // Does nothing without a callback or pages. The dialog starts from the first page's paper.
    if (!FRepaginate || FReport.Pages.isEmpty())
        return;
    TRMPage paper = FReport.Pages.first().Paper;
    if (!TRMPageSetupDialog::Execute(paper, this))
        return;
    // The callback's report replaces the whole preview. GoToPage then clamps the old index to the
    // new page count and redraws.
    FReport = FRepaginate(paper);
    GoToPage(FPage);
}

void TRMPreviewWindow::findClick() {
    bool ok = false;
    // The box is prefilled with the last found text, so OK repeats the search from the next page.
    const QString text =
        QInputDialog::getText(this, FindCaption, FindCaption, QLineEdit::Normal, FFound, &ok);
    if (!ok || text.isEmpty())
        return;
    if (!FindText(text))
        MessageBoxA(WindowHandle(this), NotFound.arg(text), FindCaption, MB_ICONINFORMATION);
}

void TRMPreviewWindow::savePdfClick() {
    const QString file = QFileDialog::getSaveFileName(
        this, QStringLiteral("存为PDF"), ExportStartPath(FReport.Title + QStringLiteral(".pdf")), PdfFilter);
    // An empty name means the dialog was cancelled; nothing is written and the start folder is
    // kept.
    if (file.isEmpty())
        return;
    RMPainter::WritePdf(FReport, file);
    exported(file);
}

void TRMPreviewWindow::exported(const QString& file) {
    // The folder is stored in a file-scope variable, so every preview window in the process starts
    // its next save dialog there.
    LastExportFolder = QFileInfo(file).absolutePath();
    ShowStatusNote(this, RMMessages::OutputTo.arg(QDir::toNativeSeparators(file)));
}

void TRMPreviewWindow::exportClick() {
    QString filter;
    const QStringList filters = RMExport::DialogFilters();
    // filter receives the exact text of the chosen filter, which is looked up in the list below.
    QString file = QFileDialog::getSaveFileName(this, QStringLiteral("导出"), ExportStartPath(FReport.Title),
                                                filters.join(QStringLiteral(";;")), &filter);
    if (file.isEmpty())
        return;
    // A name typed without a suffix takes the one of the filter chosen.
    const int index = int(filters.indexOf(filter));
    // The cast takes the filter's position in DialogFilters as the TFormat value. For example,
    // "report" typed while the third filter is chosen becomes "report." plus SuffixOf(TFormat(2));
    // a name that already has a suffix is kept as typed.
    if (index >= 0 && QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + RMExport::SuffixOf(RMExport::TFormat(index));
    RMExport::Export(FReport, file);
    exported(file);
}
