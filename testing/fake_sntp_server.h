#pragma once

// A fake network time server: SNTP over UDP on 127.0.0.1 (an ephemeral port). It answers
// each request as a server whose clock is `offset` ahead of the request's transmit time,
// and can send short, wrongly addressed, unsynchronised or duplicate replies.

#include <QtCore/QByteArray>
#include <QtCore/QObject>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

class QUdpSocket;

namespace brelo::testing {

struct SntpReplyShape {
    // Receive (T2) and transmit (T3) times, relative to the request's transmit time (T1).
    std::chrono::microseconds receiveAfterRequest{0};
    std::chrono::microseconds transmitAfterRequest{0};
    int stratum = 2;
    int mode = 4;
    int leap = 0;
    bool wrongOriginate = false;
    int length = 48;  // a shorter reply is cut

    // A server `offset` ahead of the till, answering at once.
    static SntpReplyShape ahead(std::chrono::microseconds offset) { return {offset, offset}; }
};

class FakeSntpServer : public QObject {
public:
    explicit FakeSntpServer(QObject* parent = nullptr);
    ~FakeSntpServer() override;

    quint16 port() const;
    // Every request is answered with these replies, in order (none: silence).
    void setReplies(std::vector<SntpReplyShape> replies) { _replies = std::move(replies); }
    const std::vector<QByteArray>& requests() const { return _requests; }

private:
    void onReadable();

    QUdpSocket* _socket;
    std::vector<SntpReplyShape> _replies{SntpReplyShape{}};
    std::vector<QByteArray> _requests;
};

}  // namespace brelo::testing
