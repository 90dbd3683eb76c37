#pragma once

#include "core/database.h"
#include "link/base/frame.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace mvpda {

namespace catalogue {
struct Download;
}

// What the download screen shows while masters arrive.
class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void setRequestEnabled(bool enabled) = 0;
    virtual void showStart(const QString& title, int total) = 0;
    virtual void showProgress(int count) = 0;
    virtual void showLine(const QString& line) = 0;
    // The master's rows are stored.
    virtual void showDone(const catalogue::Download& master) = 0;
};

// Replaces each master table with the rows the PC sends between its start and end frames. The
// rows are kept aside in a staging table, filled in batches between frames, until the end frame;
// then the staging table takes the master table's place in one short transaction, so a screen
// that saves meanwhile neither loses its write nor ends the download, and a download that does
// not end keeps the old rows.
class MasterDownload {
public:
    MasterDownload(Database& db, Database::Logger log) : db_(db), log_(std::move(log)) {}

    // The download screen while it is open; null while it is not.
    void setView(DownloadView* view) { view_ = view; }
    bool screenOpen() const { return view_ != nullptr; }
    // True when the frame belongs to a download.
    bool HandleFrame(const Frame& frame);
    // The masters the download screen has just asked for (by table); each is expected until
    // its end frame.
    void Expect(const QStringList& tables);
    // The connection ended with every frame it brought worked off: a master still arriving or
    // expected will not come. The screen is told and may ask again.
    void ConnectionEnded();

private:
    using Master = catalogue::Download;

    void start(const Master& master, const Frame& frame);
    void row(const Master& master, const Frame& frame);
    void end(const Master& master);
    void abandon();
    bool stageReady(const Master& master);
    void flushStage(const Master& master);
    bool swapStage(const Master& master);
    void dropStage();
    void resetStage();
    void show(const std::function<void(DownloadView&)>& action);
    void log(const QString& line);

    Database& db_;
    Database::Logger log_;
    DownloadView* view_ = nullptr;
    const Master* loading_ = nullptr;
    QList<const Master*> expected_;
    bool emptyAnnounced_ = false;
    QString LoadName;
    int LoadTotal = 0;
    int LoadCount = 0;
    QStringList staged_; // rows not yet written to the staging table
    int stored_ = 0;     // rows written to the staging table
    QString stageTable_;
    bool stageCreated_ = false; // the staging table of the master arriving is ready
    bool stageFailed_ = false;
};

} // namespace mvpda
