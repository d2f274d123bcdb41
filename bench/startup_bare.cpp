// The floor of the start-up benchmark: the least a Qt Quick Controls program
// in our style costs. A window like the host's with a text field, a check box
// and a button, in the Material style and dark theme the program uses, and
// nothing of ours linked. Reports its first frame and peak memory, then
// (with --idle-ms N) the frames it draws over N ms of nothing happening.
//
//   startup_bare [--idle-ms N]

#include "startup_probe.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QQuickView>

#include <cstring>

namespace {

// The field has the focus, as the login screen's email field has.
constexpr auto kWindow = R"(
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

Rectangle {
    color: "#121212"
    Material.theme: Material.Dark

    Column {
        anchors.centerIn: parent
        spacing: 16

        TextField {
            objectName: "field"
            width: 360
            placeholderText: "Email"
            focus: true
        }
        CheckBox {
            text: "Keep me signed in"
        }
        Button {
            text: "Sign In"
        }
    }
}
)";

} // namespace

int main(int argc, char *argv[])
{
    const long long mainNs = startup::monotonicNs();
    int idleMs = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--idle-ms") == 0)
            idleMs = std::atoi(argv[i + 1]);
    }

    QQuickStyle::setStyle(QStringLiteral("Material"));
    QGuiApplication app(argc, argv);
    const long long applicationNs = startup::monotonicNs();
    QQuickView window;
    window.setColor(QColor(0x12, 0x12, 0x12));
    window.resize(1280, 720);
    window.setResizeMode(QQuickView::SizeRootObjectToView);
    startup::FrameProbe probe(window, [&window] { return window.rootObject() != nullptr; });

    // From text rather than a file: no disk cache to warm, no file to find.
    auto *component = new QQmlComponent(window.engine(), &window);
    component->setData(kWindow, QUrl::fromLocalFile(QStringLiteral("/startup_bare.qml")));
    QObject *root = component->create();
    if (!root) {
        std::fprintf(stderr, "startup_bare: %s\n", qPrintable(component->errorString()));
        return 1;
    }
    window.setContent(component->url(), component, root);
    const long long loadedNs = startup::monotonicNs();
    window.show();

    if (!startup::runFor(20'000, [&] { return probe.shown(); })) {
        std::fprintf(stderr, "startup_bare: no frame within 20 s\n");
        return 1;
    }
    startup::report("at-main-ns", mainNs);
    startup::report("at-application-ns", applicationNs);
    startup::report("at-loaded-ns", loadedNs);
    probe.reportFirstFrames();
    if (idleMs > 0)
        startup::reportIdleFrames(probe, window, QStringLiteral("bare"), idleMs, {});
    return 0;
}
