/*
 * Frames every console page. A constant table gives each section its path and menu caption.
 * ConsoleHtml wraps a caller's body in a full HTML document with the shared style sheet and fixed
 * response headers, and adds the menu and a sign-out form when the request has a sign-in.
 * CsrfField supplies the hidden token that the sign-out form carries, and SeeOther gives the
 * redirect after a posted form. Nothing is kept between requests.
 */
#include "consolepage.h"

#include <QUrl>

namespace mvpda::server {

namespace {

using namespace Qt::StringLiterals;

// `caption` points to a UTF-8 literal, so each use converts it with fromUtf8.
struct SectionEntry {
    ConsoleSection section;
    QLatin1StringView path;
    const char* caption; // UTF-8
};

// The sections in the menu's order; signing in has no place in the menu.
constexpr SectionEntry Sections[] = {
    {ConsoleSection::Today, "/"_L1, "오늘"},
    {ConsoleSection::Purchases, "/purchases"_L1, "매입"},
    {ConsoleSection::Stock, "/stock"_L1, "재고 조사"},
    {ConsoleSection::Promotions, "/promotions"_L1, "행사·바코드 출력"},
    {ConsoleSection::Meat, "/meat"_L1, "육가공"},
    {ConsoleSection::Import, "/import"_L1, "기준 정보 올리기"},
    {ConsoleSection::SignIn, "/login"_L1, "로그인"},
};

// Linear search over the seven entries; a value missing from the table falls back to the first
// entry, Today at "/".
const SectionEntry& sectionOf(ConsoleSection section) {
    for (const SectionEntry& entry : Sections)
        if (entry.section == section)
            return entry;
    return Sections[0];
}

// One style for every page: readable on a 390 px phone (tables scroll inside their box) and on an
// office screen; focus always visible for the keyboard.
const QString Style =
    u":root{--line:#c8ccd2;--head:#eef1f5;--accent:#1d5fa8;--muted:#5b6470}"
    u"*{box-sizing:border-box}"
    u"body{font-family:'Noto Sans CJK KR','Malgun Gothic',sans-serif;margin:0;color:#1b1f24;"
    u"background:#fafbfc;line-height:1.45}"
    u"header{background:#1f2d3d;color:#fff;padding:.5em 1em;display:flex;flex-wrap:wrap;"
    u"align-items:center;gap:.5em 1.2em}"
    u"header .brand{font-weight:bold;font-size:1.1em}"
    u"nav ul{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;gap:.2em .3em}"
    u"nav a{color:#fff;text-decoration:none;padding:.3em .6em;border-radius:4px;display:block}"
    u"nav a:hover{background:#34495e}nav a[aria-current=page]{background:var(--accent)}"
    u"header .user{margin-left:auto;display:flex;align-items:center;gap:.5em}"
    u"header .user form{margin:0}"
    u"main{padding:1em;max-width:1400px}"
    u"h1{font-size:1.35em;margin:.2em 0 .6em}"
    u"h2{font-size:1.1em;margin:1.4em 0 .5em;border-bottom:1px solid var(--line)}"
    u".scroll{overflow-x:auto;max-width:100%}"
    u"table{border-collapse:collapse;background:#fff;margin:.3em 0}"
    u"caption{text-align:left;font-weight:bold;padding:.2em 0}"
    u"th,td{border:1px solid var(--line);padding:3px 8px;text-align:left;white-space:nowrap}"
    u"thead th,th[scope=col]{background:var(--head)}"
    u"td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}"
    u"tfoot td,tfoot th{font-weight:bold;background:#f4f6f8}"
    u".none,.muted{color:var(--muted)}.error{color:#b00020}.ok{color:#17692f}"
    u"form.filter{display:flex;flex-wrap:wrap;gap:.4em .8em;align-items:end;margin:.4em 0 .8em}"
    u"form.filter label{display:flex;flex-direction:column;font-size:.9em}"
    u"input,select,button{font:inherit;padding:.25em .4em}"
    u"button,.button{background:var(--accent);color:#fff;border:0;border-radius:4px;"
    u"padding:.35em .8em;cursor:pointer;text-decoration:none;display:inline-block}"
    u"button.quiet{background:#5b6470}"
    u":focus-visible{outline:3px solid #f0a500;outline-offset:2px}"
    u"svg{max-width:100%;height:auto}"
    u".sr-only{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);"
    u"white-space:nowrap}"
    u"nav.pager{display:flex;gap:.8em;align-items:center;margin:.3em 0 1em}"
    u".downloads{display:flex;flex-wrap:wrap;gap:.4em}"
    u"@media (max-width:600px){main{padding:.6em}header .user{margin-left:0}"
    u"th,td{padding:2px 5px}}"_s;

} // namespace

QString ConsolePath(ConsoleSection section) {
    return sectionOf(section).path;
}

QString ConsoleCaption(ConsoleSection section) {
    return QString::fromUtf8(sectionOf(section).caption);
}

// Returns empty without a sign-in, so callers can insert it unconditionally. The token is read as
// Latin-1 and escaped before it enters the attribute.
QString CsrfField(const HttpRequest& request) {
    if (!request.signIn)
        return {};
    return u"<input type=\"hidden\" name=\"csrf\" value=\"%1\">"_s.arg(
        QString::fromLatin1(request.signIn->csrf).toHtmlEscaped());
}

HttpResponse ConsoleHtml(const HttpRequest& request, ConsoleSection section, const QString& body,
                         int status, const QString& head) {
    // Stays empty without a sign-in, so the header then shows only the brand.
    QString menu;
    if (request.signIn) {
        menu += u"<nav aria-label=\"메뉴\"><ul>"_s;
        // The SignIn entry is skipped, leaving six links. The link of the page's own section gets
        // aria-current, which the style fills with the accent colour.
        for (const SectionEntry& item : Sections)
            if (item.section != ConsoleSection::SignIn)
                menu += u"<li><a href=\"%1\"%2>%3</a></li>"_s.arg(
                    item.path, item.section == section ? u" aria-current=\"page\""_s : QString(),
                    QString::fromUtf8(item.caption));
        // The user name is escaped. The sign-out form posts to /logout and carries the CSRF field
        // from CsrfField.
        menu += u"</ul></nav><div class=\"user\"><span>%1</span>"
                u"<form method=\"post\" action=\"/logout\">%2"
                u"<button type=\"submit\" class=\"quiet\">로그아웃</button></form></div>"_s.arg(
                    request.signIn->user.toHtmlEscaped(), CsrfField(request));
    }
    // All five values go through one multi-argument arg call, which replaces the placeholders in a
    // single pass. A "%1" inside `body` or `head` is therefore left alone. The caption fills both
    // the title and the h1.
    const QString html =
        u"<!DOCTYPE html>\n<html lang=\"ko\"><head><meta charset=\"utf-8\">"
        u"<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
        u"<link rel=\"icon\" href=\"data:,\">%5<title>%1 - mvPDA 사무실</title><style>%2</style>"
        u"</head>\n<body>\n<header><span class=\"brand\">mvPDA 사무실</span>%3</header>\n"
        u"<main>\n<h1>%1</h1>\n%4</main>\n</body></html>\n"_s.arg(ConsoleCaption(section), Style,
                                                                  menu, body, head);
    // The body is encoded as UTF-8 to match the charset declared here and in the meta tag; the
    // headers are appended next.
    HttpResponse response{status, "text/html; charset=utf-8", html.toUtf8(), {}, {}};
    // no-store keeps pages out of caches. The content policy allows only inline styles,
    // same-origin or data: images (which covers the empty data: icon in the head) and forms
    // posting to this server. Both the frame header and frame-ancestors forbid embedding the page.
    response.headers << qMakePair(QByteArray("Cache-Control"), QByteArray("no-store"))
                     << qMakePair(QByteArray("Referrer-Policy"), QByteArray("same-origin"))
                     << qMakePair(QByteArray("X-Frame-Options"), QByteArray("DENY"))
                     << qMakePair(QByteArray("Content-Security-Policy"),
                                  QByteArray("default-src 'none'; style-src 'unsafe-inline'; "
                                             "img-src 'self' data:; form-action 'self'; "
                                             "frame-ancestors 'none'"));
    return response;
}

HttpResponse SeeOther(const QString& path) {
    // Status 303 makes the browser follow with a GET, so reloading the result page does not repeat
    // the post; the body stays empty.
    HttpResponse response{303, "text/plain; charset=utf-8", {}, {}, {}};
    // Escapes the path's spaces and other letters, keeping the escapes its query has already.
    response.headers << qMakePair(QByteArray("Location"),
                                  QUrl(path, QUrl::TolerantMode).toEncoded(QUrl::FullyEncoded));
    return response;
}

} // namespace mvpda::server
