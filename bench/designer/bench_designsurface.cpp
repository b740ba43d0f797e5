// Dragging 200 selected controls on a 500-control form through the design surface, per mouse
// move, against moving the same controls to the same places directly (goal: at most 2).
// Prints the ratio.
#include "TMDesigner.h"
#include "TcxLabel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "BenchRatio.h"

#include <map>
#include <memory>

namespace {

constexpr int kControls = 500;
constexpr int kSelected = 200;

// Built once per benchmark, shown and with pending events processed before timing starts, so the
// first layout and paint of the 500 labels fall outside the timed loop.
struct Form {
    std::unique_ptr<QWidget> form;
    QWidget* root = nullptr;
    QList<QWidget*> controls;
    TMDesigner* designer = nullptr;

    Form() {
        form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("FBench"));
        form->resize(1700, 800);
        root = new QWidget(form.get());
        root->setObjectName(QStringLiteral("Panel3"));
        root->setGeometry(0, 0, 1700, 800);
        for (int i = 0; i < kControls; ++i) {
            auto* l = new TcxLabel(root);
            l->setObjectName(QStringLiteral("cxLabel%1").arg(i + 1));
            l->setText(l->objectName());
            // A grid of 20 columns: i = 0 sits at (0,0), i = 21 at (80,30) and the last, i = 499,
            // at (1520,720), so all 25 rows fit the 1700 by 800 root.
            l->setGeometry(80 * (i % 20), 30 * (i / 20), 70, 21);
            controls << l;
        }
        form->show();
        QCoreApplication::processEvents();
    }
};

// The event is sent synchronously, so each timed iteration includes the overlay's whole handling
// of it; the changed button is left for press and release and none for a move, and the held
// buttons are left except on release.
void mouse(QWidget* overlay, QEvent::Type type, const QPoint& p) {
    const bool move = type == QEvent::MouseMove;
    QMouseEvent e(type, QPointF(p), QPointF(overlay->mapToGlobal(p)), move ? Qt::NoButton : Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(overlay, &e);
}

// Two places a mouse move alternates between, far enough from the press to be a drag.
const QPoint kDeltas[2] = {QPoint(12, 9), QPoint(20, 4)};

void BM_DragThroughTheSurface(benchmark::State& state) {
    Form f;
    f.designer = new TMDesigner(f.form.get());
    f.designer->SetRoot(f.root);
    f.designer->SetActive(true);
    for (int i = 0; i < kSelected; ++i)
        f.designer->Select(f.controls[i], true);
    QWidget* overlay = f.designer->Overlay();
    // The first control is 70 by 21 at (0,0), so QRect::center gives (34,10).
    const QPoint press = f.controls[0]->geometry().center();
    mouse(overlay, QEvent::MouseButtonPress, press);
    int n = 0;
    // With n = 0 the move goes to press + (12,9), with n = 1 to press + (20,4), and so on, so no
    // move repeats the position before it.
    for (auto _ : state)
        mouse(overlay, QEvent::MouseMove, press + kDeltas[n++ & 1]);
    mouse(overlay, QEvent::MouseButtonRelease, press + kDeltas[(n - 1) & 1]);
    // Control 0 began at (0,0); still being there means the moves reached no control.
    if (f.controls[0]->pos() == QPoint(0, 0)) state.SkipWithError("the drag moved nothing");
}

// Each move is an absolute offset from the start positions, as a drag is from the press point,
// with no events or designer in between.
void BM_SameGeometriesDirectly(benchmark::State& state) {
    Form f;
    QList<QPoint> start;
    for (int i = 0; i < kSelected; ++i)
        start << f.controls[i]->pos();
    int n = 0;
    for (auto _ : state) {
        const QPoint d = kDeltas[n++ & 1];
        for (int i = 0; i < kSelected; ++i)
            f.controls[i]->move(start[i] + d);
    }
}

} // namespace

BENCHMARK(BM_DragThroughTheSurface)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_SameGeometriesDirectly)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchratio::RunAndPrintRatio(&argc, argv, "BM_DragThroughTheSurface", "BM_SameGeometriesDirectly",
                                 "dragging 200 of 500 controls per mouse move / the same geometries directly",
                                 2);
    return 0;
}
