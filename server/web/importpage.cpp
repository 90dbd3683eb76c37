/*
 * Runs the office's two-step master import behind the console routes. The GET route shows the
 * import form. A POST to the import path reads the choices and the upload and runs the importer as
 * a dry run; when nothing is refused, it keeps the file in CheckedImports and offers a confirm
 * form that carries its id. A POST to ImportConfirmPath takes that file back, imports it for real
 * and drops it. One ImportSite, shared by both POST routes, holds the database, the kept files and
 * a mutex, so a second check or import while one runs gets 409 instead of waiting.
 */
#include "importpage.h"

#include "checkedimports.h"
#include "consolepage.h"
#include "link/base/catalogue.h"
#include "server/data/pagedatabase.h"
#include "server/office/importcolumns.h"
#include "server/office/masterimport.h"

#include <QMutex>

#include <memory>
#include <mutex>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// The errors a page lists; the rest are counted.
constexpr int ErrorsShown = 200;
// The longest sheet name accepted; both the form's maxlength and chosenImport's check use it.
constexpr int SheetNameLimit = 100;
// The most characters of the browser's file name that the page shows.
constexpr int FileNameLimit = 120;

// The state both POST routes share: where imports are written, the files checked and waiting for
// confirmation, and the lock that lets only one importer run at a time.
struct ImportSite {
    ImportSite(PageDatabase& writes, const QString& folder) : writes(writes), checked(folder) {}

    PageDatabase& writes;
    CheckedImports checked;
    QMutex running; // one import or check at a time
};

// What the office calls the master: the terminal's download screen's title where it has one.
QString masterTitle(const QString& table) {
    // The first download screen for this table that has a title names it; a table with no such
    // screen falls back to the list below.
    for (const catalogue::Download& download : catalogue::Downloads())
        if (download.table == table && !download.title.isEmpty())
            return download.title;
    static const QHash<QString, QString> others{
        {u"ds_big"_s, u"축종"_s},           {u"ds_yuk"_s, u"육종"_s},
        {u"ds_sex"_s, u"성별"_s},           {u"mm_bar"_s, u"행사 상품"_s},
        {u"ds_prod_slip"_s, u"생산전표"_s}, {u"web_price"_s, u"웹 가격"_s}};
    // An empty string for a table that neither source knows, so masterCaption then shows the bare
    // table name.
    return others.value(table);
}

QString masterCaption(const QString& table) {
    const QString title = masterTitle(table);
    // A titled table shows its title and its name: when no download screen titles ds_sex, it reads
    // "성별 (ds_sex)"; an untitled table shows its name alone.
    return title.isEmpty() ? table : u"%1 (%2)"_s.arg(title, table);
}

QString modeCaption(ImportMode mode) {
    // Any mode but Replace is described as merging.
    return mode == ImportMode::Replace ? u"바꾸기: 파일에 없는 행은 지웁니다"_s
                                       : u"합치기: 파일의 행을 더하거나 고칩니다"_s;
}

// Gives the same values the encoding select offers, so the request's encoding is selected again
// when the form is shown anew; no encoding means automatic detection.
QString encodingName(const std::optional<TextEncoding>& encoding) {
    if (!encoding)
        return u"auto"_s;
    return *encoding == TextEncoding::Cp949 ? u"cp949"_s : u"utf-8"_s;
}

QString option(const QString& value, const QString& caption, bool selected) {
    // Both the value and the caption are escaped before they go into the HTML.
    return u"<option value=\"%1\"%2>%3</option>"_s.arg(
        value.toHtmlEscaped(), selected ? u" selected"_s : QString(), caption.toHtmlEscaped());
}

// The form that sends a file to be checked, with `chosen`'s choices.
QString importForm(const HttpRequest& request, const ImportRequest& chosen) {
    // Every importable table is offered and the chosen one preselected; when the choice is empty
    // or was cleared as unknown, none is selected and the browser shows the first.
    QString tables;
    for (const TableSpec& spec : ImportableTables())
        tables += option(spec.name, masterCaption(spec.name), spec.name == chosen.table);
    QString modes;
    for (const ImportMode mode : {ImportMode::Merge, ImportMode::Replace})
        modes += option(mode == ImportMode::Replace ? u"replace"_s : u"merge"_s, modeCaption(mode),
                        mode == chosen.mode);
    QString encodings;
    for (const auto& [value, caption] :
         {std::pair{u"auto"_s, u"자동으로 알아내기"_s}, std::pair{u"utf-8"_s, u"UTF-8"_s},
          std::pair{u"cp949"_s, u"CP949 (완성형 한글)"_s}})
        encodings += option(value, caption, value == encodingName(chosen.encoding));
    // The five strings fill %1 to %5 in one pass, so text put in by one is never read as a
    // placeholder by another; the sheet name goes in by the last call, so a "%6" the user typed
    // stays as typed.
    return u"<form method=\"post\" action=\"%1\" enctype=\"multipart/form-data\" "
           u"id=\"import-form\" "
           u"class=\"filter\">%2"
           u"<label>기준 자료<select name=\"table\" id=\"import-table\" "
           u"required>%3</select></label>"
           u"<label>파일 (CSV 또는 .xlsx)<input type=\"file\" name=\"file\" id=\"import-file\" "
           u"accept=\".csv,.txt,.xlsx,text/csv\" required></label>"
           u"<label>방식<select name=\"mode\" id=\"import-mode\">%4</select></label>"
           u"<label>문자 코드 (CSV)<select name=\"encoding\" id=\"import-encoding\">%5</select>"
           u"</label>"
           u"<label>시트 (.xlsx, 비우면 첫 시트)<input type=\"text\" name=\"sheet\" "
           u"id=\"import-sheet\" maxlength=\"%6\" value=\"%7\"></label>"
           u"<button type=\"submit\" id=\"import-check\">검사</button></form>"_s
               .arg(ConsolePath(ConsoleSection::Import), CsrfField(request), tables, modes,
                    encodings)
               .arg(SheetNameLimit)
               .arg(chosen.sheet.toHtmlEscaped());
}

HttpResponse page(const HttpRequest& request, const QString& body, int status = 200) {
    return ConsoleHtml(request, ConsoleSection::Import, body, status);
}

// The message sits above a fresh form that keeps the user's choices, so only the wrong part needs
// changing.
HttpResponse refused(const HttpRequest& request, const QString& message, int status,
                     const ImportRequest& chosen = {}) {
    return page(request,
                u"<p class=\"error\" id=\"import-message\" role=\"alert\">%1</p>"_s.arg(
                    message.toHtmlEscaped()) +
                    importForm(request, chosen),
                status);
}

// The browser's name of the file, without any folder, for the page.
QString shownFileName(const QString& sent) {
    // Keeps what follows the last slash or backslash, so "C:\docs\items.csv" and "docs/items.csv"
    // both show as "items.csv"; control characters go, the rest is trimmed and cut to
    // FileNameLimit, and an empty result shows as "파일".
    QString name = sent.section(u'/', -1).section(u'\\', -1);
    name.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    name = name.trimmed().left(FileNameLimit);
    return name.isEmpty() ? u"파일"_s : name;
}

// The importer's text with the server's own file path replaced by the name the office knows.
QString withFileName(const QString& text, const QString& file, const QString& name) {
    // Every occurrence is replaced in a copy, so the page never shows where the server keeps the
    // upload.
    return QString(text).replace(file, name);
}

QString countsTable(const ImportResult& result, const ImportRequest& request,
                    const QString& caption) {
    QString heads =
        u"<th scope=\"col\" class=\"n\">읽은 행</th><th scope=\"col\" class=\"n\">추가</th>"
        u"<th scope=\"col\" class=\"n\">변경</th>"
        u"<th scope=\"col\" class=\"n\">그대로</th>"_s;
    QString cells = u"<td class=\"n\">%L1</td><td class=\"n\">%L2</td><td class=\"n\">%L3</td>"
                    u"<td class=\"n\">%L4</td>"_s.arg(result.rows)
                        .arg(result.added)
                        .arg(result.changed)
                        .arg(result.unchanged);
    // Only a replacing import removes rows, so only it gets the deleted column; %L groups the
    // digits in the locale's way.
    if (request.mode == ImportMode::Replace) {
        heads += u"<th scope=\"col\" class=\"n\">삭제</th>"_s;
        cells += u"<td class=\"n\">%L1</td>"_s.arg(result.removed);
    }
    return u"<div class=\"scroll\"><table id=\"import-counts\"><caption>%1</caption><thead><tr>%2"
           u"</tr></thead><tbody><tr>%3</tr></tbody></table></div>"_s.arg(caption.toHtmlEscaped(),
                                                                          heads, cells);
}

QString summary(const QString& fileName, const ImportRequest& request) {
    // The whole line is escaped once it is put together; the sheet is named only when the user
    // gave one.
    QString text = u"파일 %1 · %2 · %3"_s.arg(fileName, masterCaption(request.table),
                                              modeCaption(request.mode));
    if (!request.sheet.isEmpty())
        text += u" · 시트 %1"_s.arg(request.sheet);
    return u"<p id=\"import-file-summary\">%1</p>"_s.arg(text.toHtmlEscaped());
}

// Why the file was refused: the reason it could not be read, or every line refused.
QString refusal(const ImportResult& result, const ImportRequest& request, const QString& fileName) {
    // A file that could not be read at all gives only that reason; the list of refused values
    // belongs to a file that was read.
    if (!result.failure.isEmpty())
        return u"<p class=\"error\" id=\"import-failure\" role=\"alert\">파일을 가져올 수 "
               u"없습니다. 아무것도 저장하지 않았습니다: %1</p>"_s.arg(
                   withFileName(result.failure, request.file, fileName).toHtmlEscaped());
    QString body = u"<p class=\"error\" id=\"import-refused\" role=\"alert\">맞지 않는 값이 "
                   u"%L1개 (%L2행) 있어 아무것도 저장하지 않았습니다. 파일을 고친 뒤 다시 "
                   u"검사하세요.</p><ol id=\"import-errors\">"_s.arg(result.errorCount)
                       .arg(result.refused);
    for (const QString& error : result.errors)
        body += u"<li>%1</li>"_s.arg(withFileName(error, request.file, fileName).toHtmlEscaped());
    body += u"</ol>"_s;
    // The importer is asked for at most ErrorsShown errors but counts them all; with 350 counted
    // and 200 listed, the page adds "처음 200개만 보입니다 (모두 350개)".
    if (result.errorCount > result.errors.size())
        body += u"<p id=\"import-more-errors\">처음 %L1개만 보입니다 (모두 %L2개).</p>"_s
                    .arg(result.errors.size())
                    .arg(result.errorCount);
    return body;
}

// The database a user's import goes to, or why it cannot: a server whose store keeps masters of
// its own imports only that store's, not another store's user's.
std::optional<QString> storeRefusal(const PageDatabase& writes, const HttpSignIn& signIn) {
    const ServerDatabase& target = writes.target();
    // Nothing is refused when the target database has no master schema of its own, when the user
    // belongs to no store, or when the user's store is the server's.
    if (target.masterSchema().isEmpty() || signIn.store.isEmpty() || signIn.store == target.store)
        return std::nullopt;
    return u"이 서버는 매장 %1의 기준 정보를 올립니다. 매장 %2의 기준 정보는 그 매장의 "
           u"서버에서 올리세요."_s.arg(target.store, signIn.store);
}

// Shown by both the check and the confirm when another run holds the lock.
const QString Busy = u"다른 기준 정보를 가져오는 중입니다. 끝난 뒤에 다시 하세요."_s;

// The form's choices; `problem` set when one of them is not one the form offers.
ImportRequest chosenImport(const HttpForm& form, QString& problem) {
    ImportRequest import;
    import.table = form.fields.value(u"table"_s);
    const QString mode = form.fields.value(u"mode"_s);
    const QString encoding = form.fields.value(u"encoding"_s);
    import.sheet = form.fields.value(u"sheet"_s).trimmed();
    import.errorLimit = ErrorsShown;
    // An empty mode keeps the request's default; anything other than the two offered values is a
    // problem.
    if (mode == u"replace"_s)
        import.mode = ImportMode::Replace;
    else if (!mode.isEmpty() && mode != u"merge"_s)
        problem = u"방식은 합치기 또는 바꾸기입니다."_s;
    // An empty or "auto" encoding leaves it unset, so the importer works it out.
    if (encoding == u"utf-8"_s)
        import.encoding = TextEncoding::Utf8;
    else if (encoding == u"cp949"_s)
        import.encoding = TextEncoding::Cp949;
    else if (!encoding.isEmpty() && encoding != u"auto"_s)
        problem = u"문자 코드는 자동, UTF-8 또는 CP949입니다."_s;
    if (import.sheet.size() > SheetNameLimit)
        problem = u"시트 이름은 %1자까지입니다."_s.arg(SheetNameLimit);
    // Checked last, so an unlisted table is the problem reported even when other choices were
    // wrong too; clearing it keeps the form from preselecting it.
    if (!ImportableTable(import.table)) {
        problem = u"가져올 기준 자료를 목록에서 고르세요."_s;
        import.table.clear();
    }
    return import;
}

// The cheap refusals come first. A missing sign-in is a bare 403; then come bad choices, a missing
// or empty upload and the store rule. All of these are checked before the lock, so a request that
// cannot run never holds it.
HttpResponse check(ImportSite& site, const HttpRequest& request) {
    if (!request.signIn)
        return HttpErrorResponse(403);
    QString problem;
    ImportRequest import = chosenImport(request.form, problem);
    if (!problem.isEmpty())
        return refused(request, problem, 400, import);
    const HttpUpload upload = request.form.files.value(u"file"_s);
    if (upload.file.isEmpty() || upload.size <= 0)
        return refused(request, u"가져올 파일을 고르세요. 빈 파일은 가져올 수 없습니다."_s, 400,
                       import);
    if (const std::optional<QString> other = storeRefusal(site.writes, *request.signIn))
        return refused(request, *other, 403, import);
    const QString fileName = shownFileName(upload.fileName);
    import.file = upload.file;
    import.dryRun = true;
    // try_to_lock turns a second run away at once with 409 instead of queueing it; the lock is let
    // go as soon as the importer returns, before the page is built.
    std::unique_lock lock(site.running, std::try_to_lock);
    if (!lock.owns_lock())
        return refused(request, Busy, 409, import);
    const ImportResult result = ImportMaster(site.writes.connection(), import);
    lock.unlock();

    QString body = u"<h2>검사 결과</h2>"_s + summary(fileName, import);
    // A failed check answers 422 with the reasons and a form that holds the same choices for
    // another try.
    if (!result.ok()) {
        body += refusal(result, import, fileName) + u"<h2>다시 검사</h2>"_s +
                importForm(request, import);
        return page(request, body, 422);
    }
    // Only a file that passed is kept, under an id for this user that the confirm form sends back;
    // when no id comes back, nothing could be confirmed, so the answer is 500.
    const std::optional<QString> id =
        site.checked.keep(request.signIn->user, upload.file, fileName, import);
    if (!id)
        return refused(request, u"검사한 파일을 서버에 둘 수 없습니다. 서버 기록을 확인하세요."_s,
                       500, import);
    // These counts are the dry run's; the confirm page shows the counts of the real run.
    body += u"<p class=\"ok\" id=\"import-ok\">맞지 않는 값이 없습니다. 아직 아무것도 저장하지 "
            u"않았습니다. 가져오면 이렇게 바뀝니다:</p>"_s +
            countsTable(result, import, u"검사한 결과"_s) +
            u"<form method=\"post\" action=\"%1\" id=\"import-confirm\">%2"
            u"<input type=\"hidden\" name=\"id\" value=\"%3\">"
            u"<button type=\"submit\">가져오기</button></form>"
            u"<p class=\"muted\">검사한 파일 그대로 가져옵니다. 한 시간 안에 가져오세요.</p>"
            u"<h2>다른 파일 검사</h2>"_s.arg(ImportConfirmPath, CsrfField(request), *id) +
            importForm(request, import);
    return page(request, body);
}

HttpResponse confirm(ImportSite& site, const HttpRequest& request) {
    if (!request.signIn)
        return HttpErrorResponse(403);
    // Waiting for another import keeps the checked file: the user may confirm it again.
    std::unique_lock lock(site.running, std::try_to_lock);
    if (!lock.owns_lock())
        return refused(request, Busy, 409);
    const std::optional<CheckedImport> checked =
        site.checked.take(request.signIn->user, request.form.fields.value(u"id"_s));
    if (!checked)
        return refused(request,
                       u"검사한 파일이 없습니다. 한 시간이 지났거나 이미 가져왔습니다. 파일을 "
                       u"다시 검사하세요."_s,
                       404);
    ImportRequest import = checked->request;
    // The store rule is applied again at confirm, and a refusal drops the kept file as well.
    if (const std::optional<QString> other = storeRefusal(site.writes, *request.signIn)) {
        CheckedImports::drop(*checked);
        return refused(request, *other, 403, import);
    }
    import.dryRun = false;
    const ImportResult result = ImportMaster(site.writes.connection(), import);
    lock.unlock();
    // The kept file is dropped whether or not anything was stored, after the lock is let go.
    CheckedImports::drop(*checked);

    if (result.stored)
        site.writes.log()(u"office console: %1 imported %2: %3 added, %4 changed, %5 removed"_s
                              .arg(request.signIn->user, import.table)
                              .arg(result.added)
                              .arg(result.changed)
                              .arg(result.removed));
    else
        site.writes.log()(
            u"office console: %1's import of %2 refused"_s.arg(request.signIn->user, import.table));
    QString body = u"<h2>가져오기 결과</h2>"_s + summary(checked->fileName, import);
    import.sheet.clear();
    // Rows refused at this run answer 422, although the check that issued the id had passed.
    if (!result.stored) {
        body += refusal(result, checked->request, checked->fileName) + u"<h2>다시 검사</h2>"_s +
                importForm(request, import);
        return page(request, body, 422);
    }
    body += u"<p class=\"ok\" id=\"import-done\">가져왔습니다.</p>"_s +
            countsTable(result, import, u"가져온 결과"_s) + u"<h2>다른 파일 검사</h2>"_s +
            importForm(request, import);
    return page(request, body);
}

} // namespace

void AddImportPages(HttpRouter& router, PageDatabase& writes, const QString& folder) {
    // The GET route needs no state; both POST routes capture this one site, so they share the lock
    // and the kept files for as long as the router keeps the routes.
    const auto site = std::make_shared<ImportSite>(writes, folder);
    router.get(
        ConsolePath(ConsoleSection::Import),
        [](const HttpRequest& request) {
            return page(request,
                        u"<p>상품, 거래처 같은 기준 정보를 CSV 파일이나 엑셀 파일(.xlsx)로 "
                        u"올립니다. 먼저 검사하고, 맞지 않는 값이 없으면 가져옵니다. 첫 줄은 "
                        u"열 이름(영문 이름 또는 한글 제목)입니다.</p>"_s +
                            importForm(request, {}));
        },
        HttpAccess::SignedIn);
    router.add(
        "POST", ConsolePath(ConsoleSection::Import),
        [site](const HttpRequest& request) { return check(*site, request); }, HttpAccess::SignedIn);
    router.add(
        "POST", ImportConfirmPath,
        [site](const HttpRequest& request) { return confirm(*site, request); },
        HttpAccess::SignedIn);
}

} // namespace mvpda::server
