// Renders the kit's showcase scenes offscreen to PNG files: brelo_ui_screens <out-folder>.
#include "brelo_ui/theme/theme.h"
#include "brelo_ui/ui_kit.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <cstdio>

namespace {

struct Scene {
    const char* file;
    const char* name;
    int width;
    int height;
};

bool render(const Scene& scene, bool dark, const QDir& out) {
    brelo::ui::Theme::instance()->setTargetDark(dark);
    QQuickView view;
    brelo::ui::initUiKit(view.engine());
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(scene.width, scene.height);
    view.setSource(QUrl::fromLocalFile(QStringLiteral(SCREENS_DIR "/") + QString::fromLatin1(scene.file)));
    if (view.status() != QQuickView::Ready) {
        for (const auto& e : view.errors()) std::fprintf(stderr, "%s\n", qPrintable(e.toString()));
        return false;
    }
    view.show();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 400) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (qEnvironmentVariableIsSet("SCREENS_DEBUG")) std::fprintf(stderr, "dark=%d\n", brelo::ui::Theme::instance()->dark());
    const QImage image = view.grabWindow();
    const QString path = out.filePath(QStringLiteral("%1_%2.png").arg(QLatin1String(scene.name),
                                                                      dark ? QStringLiteral("dark") : QStringLiteral("light")));
    if (!image.save(path)) return false;
    std::printf("%s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens"));
    QDir().mkpath(out.path());
    brelo::ui::initUiKit(nullptr);
    brelo::ui::Theme::instance()->setReducedMotion(true);
    const Scene scenes[] = {
        {"Showcase.qml", "showcase", 1200, 3400},
        {"SheetDialog.qml", "paged_sheet", 1000, 700},
        {"SheetBottom.qml", "paged_sheet_bottom", 480, 800},
        {"Confirm.qml", "confirm_sheet", 1000, 700},
        {"Components.qml", "components", 900, 760},
        {"PinPad.qml", "pin_pad", 1100, 620},
        {"KeyboardCard.qml", "keyboard_card", 900, 700},
        {"BlockingWarning.qml", "blocking_warning", 900, 600},
        {"DualPane.qml", "dual_pane_wide", 1000, 700},
        {"DualPane.qml", "dual_pane_narrow", 600, 800},
        {"SplitView.qml", "split_view", 1200, 700},
        {"SplitViewNarrow.qml", "split_view_narrow", 480, 800},
        {"Resizable.qml", "resizable_panes", 1100, 600},
        {"PriorityPlus.qml", "priority_plus_view_picker", 820, 640},
        {"LoaderTriggers.qml", "loader_buttons_triggers", 1320, 600},
        {"RailScrolling.qml", "header_tabs_rail_scrolling", 760, 560},
        {"Dashboard.qml", "dashboard", 1000, 640},
        {"ListsNotices.qml", "lists_notices", 1100, 660},
        {"LocationTiles.qml", "location_tiles", 800, 360},
    };
    bool ok = true;
    for (const auto& scene : scenes) {
        for (bool dark : {false, true}) ok = render(scene, dark, out) && ok;
    }
    return ok ? 0 : 1;
}
