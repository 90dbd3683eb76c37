#pragma once

#include "link/base/frame.h"

#include <QString>
#include <QStringList>

namespace mvpda {

class Database;

// What the download screen shows while masters arrive. Events come only while the screen is
// open.
class DownloadView {
public:
    virtual ~DownloadView() = default;
    virtual void setRequestEnabled(bool enabled) = 0;
    virtual void showStart(const QString& name, int total) = 0;
    virtual void showProgress(int count) = 0;
    virtual void showLine(const QString& line) = 0;
    // The master's rows are stored; `marker` names its done marker.
    virtual void showDone(const QString& marker) = 0;
};

// Replaces each master table with the rows the PC sends between its start and end frames. The
// rows are kept aside in a temporary staging table, filled in batches between frames, until the
// end frame; then they swap the table's rows in one short transaction, so a screen that saves
// meanwhile neither loses its write nor ends the download.
class MasterDownload {
public:
    explicit MasterDownload(Database& db) : db_(db) {}

    void setView(DownloadView* view) { view_ = view; }
    // True when the frame belongs to a download.
    bool HandleFrame(const Frame& frame);

    struct Master;

private:
    void start(const Master& master, const Frame& frame);
    void row(const Master& master, const Frame& frame);
    void end(const Master& master);
    void abandon();
    bool stageReady(const Master& master);
    void flushStage(const Master& master);
    void dropStage();
    void resetStage();
    void show(const std::function<void(DownloadView&)>& action);

    Database& db_;
    DownloadView* view_ = nullptr;
    const Master* loading_ = nullptr;
    bool emptyAnnounced_ = false;
    QString LoadName;
    int LoadTotal = 0;
    int LoadCount = 0;
    QStringList staged_; // rows not yet written to the staging table
    int stored_ = 0;     // rows written to the staging table
    bool stageCreated_ = false;
    bool stageFailed_ = false;
};

// Every field of a frame's data in one pass, padded with empty fields to `count`.
QStringList FrameFields(const QString& data, int count);

// The program's download, owned by the main form.
MasterDownload& Download();
void SetDownload(MasterDownload* download);

} // namespace mvpda
