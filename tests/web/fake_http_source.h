/*
 * Stands in for the HTTP client and progress window: get replays the canned reply for an address
 * block by block through the caller's callbacks, and the recorded fields let a test check the
 * timeouts, addresses and progress texts afterwards.
 */
#pragma once
// An HTTP client that serves from memory, and a progress window that records
// what it was told: the update check without a network or widgets.
#include "web/http_source.h"

#include <QList>
#include <QMap>
#include <QStringList>

class FakeHttpSource : public HttpSource {
public:
    struct Reply {
        Result result = Result::Complete;
        QList<QByteArray> blocks;
    };
    bool sessionAvailable = true;
    bool sessionOpen = false;
    int connectTimeoutMs = 0, receiveTimeoutMs = 0;
    QMap<QString, Reply> replies;  // an address missing here cannot be opened
    QStringList requested;

    bool openSession(int connectMs, int receiveMs) override {
        connectTimeoutMs = connectMs;
        receiveTimeoutMs = receiveMs;
        // A session opens only while sessionAvailable is true; the timeouts are recorded even when
        // it fails.
        sessionOpen = sessionAvailable;
        return sessionOpen;
    }
    void closeSession() override { sessionOpen = false; }
    Result get(const QString& address, const std::function<void()>& onOpened,
               const std::function<void(const QByteArray&)>& onBlock,
               const std::function<bool()>& stopRequested = {}) override {
        // Recorded before the lookup, so an address that cannot be opened still shows up here.
        requested << address;
        if (!replies.contains(address)) return Result::NotOpened;
        const Reply& r = replies[address];
        // Returns before onOpened, so no callback runs for it.
        if (r.result == Result::NotOpened) return r.result;
        onOpened();
        for (const QByteArray& block : r.blocks) {
            // Checked before each block: with three blocks and a stop after the first, onBlock
            // runs once and Broken is returned.
            if (stopRequested && stopRequested()) return Result::Broken;
            onBlock(block);
        }
        return r.result;
    }
};

class RecordedProgress : public DownloadProgress {
public:
    QString title;
    QStringList texts;
    bool finished = false;
    void start(const QString& t, const QString& text) override {
        title = t;
        texts << text;
    }
    void setText(const QString& text) override { texts << text; }
    void finish(const QString& text) override {
        texts << text;
        finished = true;
    }
    // Never cancels, so a download always runs to its end.
    bool cancelled() const override { return false; }
};
