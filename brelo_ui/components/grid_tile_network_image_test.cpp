// The tile picture loads through the QML engine's network access from a loopback server and
// keeps its placeholder while loading and when the reply is not a picture.
#include "testing/loopback_http_server.h"
#include "testing/process_events_until.h"
#include "testing/qml_view.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickView>

#include <gtest/gtest.h>

#include <memory>

namespace brelo::ui {
namespace {

using brelo::testing::HttpRequest;
using brelo::testing::HttpResponse;
using brelo::testing::LoopbackHttpServer;
using brelo::testing::processEventsFor;
using brelo::testing::processEventsUntil;

QByteArray pngBytes() {
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QByteArray kTileSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="blue"/></svg>)";

HttpResponse picture(const QByteArray& type, const QByteArray& body) {
    HttpResponse r;
    r.headers = {{"Content-Type", type}};
    r.body = body;
    return r;
}

class GridTileNetworkImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The view's engine is set up as the till's (the kit's types come with it).
        const QString host = _dir.filePath(QStringLiteral("Host.qml"));
        QFile file(host);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem {}\n");
        file.close();
        ASSERT_TRUE(brelo::testing::showQmlView(_view, QUrl::fromLocalFile(host), {}, QSize(200, 200)));
        _server.setHandler([](const HttpRequest& request) {
            const QByteArray path = request.path();
            if (path == "/tile.png") return picture("image/png", pngBytes());
            if (path == "/tile.SVG") return picture("image/svg+xml", kTileSvg);
            if (path == "/page.png") return picture("text/html", "<html><body>Not found</body></html>");
            if (path == "/torn.png") {
                HttpResponse torn;
                const QByteArray png = pngBytes();
                torn.raw = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                           QByteArray::number(png.size()) + "\r\n\r\n" + png.left(png.size() / 2);
                return torn;
            }
            HttpResponse held;
            held.hold = true;
            return held;
        });
    }

    QQuickItem* tile(const QString& path) {
        QQmlComponent component(_view.engine());
        component.setData("import QtQuick\nimport Brelo.Ui\nGridTileNetworkImage { width: 100; height: 100 }", QUrl());
        auto* item = qobject_cast<QQuickItem*>(component.create());
        EXPECT_NE(item, nullptr) << component.errorString().toStdString();
        if (!item) return nullptr;
        _items.emplace_back(item);
        item->setParentItem(_view.contentItem());
        item->setProperty("url", _server.baseUrl().resolved(QUrl(path)).toString());
        return item;
    }

    static bool placeholderShown(QQuickItem* item) {
        auto* placeholder = item->findChild<QQuickItem*>(QStringLiteral("tilePlaceholder"));
        return placeholder && placeholder->isVisible();
    }
    static bool pictureShown(QQuickItem* item) {
        auto* picture = item->findChild<QQuickItem*>(QStringLiteral("tilePicture"));
        return picture && picture->isVisible();
    }
    // Image.Ready is 1, Image.Error 3.
    static int status(QQuickItem* item) { return item->property("status").toInt(); }

    QTemporaryDir _dir;
    QQuickView _view;
    LoopbackHttpServer _server;
    std::vector<std::unique_ptr<QQuickItem>> _items;
};

TEST_F(GridTileNetworkImageTest, ABitmapReplacesThePlaceholderOnceLoaded) {
    auto* item = tile(QStringLiteral("/tile.png"));
    ASSERT_TRUE(item);
    ASSERT_TRUE(processEventsUntil([&] { return status(item) == 1; }));
    EXPECT_TRUE(pictureShown(item));
    EXPECT_FALSE(placeholderShown(item));
    EXPECT_FALSE(item->property("isSvg").toBool());
    ASSERT_FALSE(_server.requests().empty());
    EXPECT_EQ(_server.requests().back().path(), "/tile.png");
}

TEST_F(GridTileNetworkImageTest, AnAddressEndingInCapitalSvgLoadsAsVector) {
    auto* item = tile(QStringLiteral("/tile.SVG"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->property("isSvg").toBool());
    ASSERT_TRUE(processEventsUntil([&] { return status(item) == 1; }));
    EXPECT_TRUE(pictureShown(item));
    EXPECT_FALSE(placeholderShown(item));
}

TEST_F(GridTileNetworkImageTest, PlaceholderWhileLoadingAndAfterAFailedReply) {
    struct Case {
        const char* path;
        bool failsInTheEnd;
    };
    // A reply that never comes, one torn half-way through the picture, one that is no picture.
    for (const Case c : {Case{"/slow.png", false}, Case{"/torn.png", true}, Case{"/page.png", true}}) {
        SCOPED_TRACE(c.path);
        auto* item = tile(QString::fromLatin1(c.path));
        ASSERT_TRUE(item);
        EXPECT_TRUE(placeholderShown(item));
        if (c.failsInTheEnd) ASSERT_TRUE(processEventsUntil([&] { return status(item) == 3; }));
        else processEventsFor(std::chrono::milliseconds(300));
        EXPECT_TRUE(placeholderShown(item));
        EXPECT_FALSE(pictureShown(item));
    }
}

TEST_F(GridTileNetworkImageTest, NoAddressOrNotShownLeavesAnEmptyBox) {
    auto* item = tile(QStringLiteral("/tile.png"));
    ASSERT_TRUE(item);
    item->setProperty("show", false);
    processEventsFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(placeholderShown(item));
    EXPECT_FALSE(pictureShown(item));
    item->setProperty("show", true);
    item->setProperty("url", QVariant());
    EXPECT_FALSE(placeholderShown(item));
    EXPECT_FALSE(pictureShown(item));
}

}  // namespace
}  // namespace brelo::ui
