#pragma once
// One month of the diary as a web site: the month page (or a frameset with a
// diary frame and a calendar frame), its divided pages, the feeds, and on
// request the list of files written for the upload.
#include "site/design_settings.h"
#include "site/month_feeds.h"

#include <QString>
#include <functional>

namespace HTML0 {

enum PageMode { CurrentMonth = 1, PastLog = 2 };

// The feeds of pagePath (see monthFeeds), asked only when RSS.ini switches
// them on.
using FeedWriter = std::function<MonthFeeds(const QString& rssIniFile, const QString& pagePath)>;

// pagePath: the top page, with extension, in an existing folder.
// monthPrefix: "yyyy/mm". Reads the settings and the database afresh and
// traps nothing: a failure throws RuntimeError, pages already written stay.
// meanwhile, when given, runs on this thread once the pages are made, while
// the feeds may still be on their way and before any page is written; it
// must throw nothing. whileSyncing, when given, runs on this thread once the
// pages are in place, while they and the feeds are on their way to the disk
// (before the upload list is written); it must throw nothing.
void MakeMonthPage(const QString& pagePath, const QString& monthPrefix, int mode, bool writeUploadList = false,
                   bool includePrivate = false, const std::function<void()>& meanwhile = {},
                   const std::function<void()>& whileSyncing = {});
void MakeMonthPage(const SiteContext& ctx, const QString& pagePath, const QString& monthPrefix, int mode,
                   bool writeUploadList, bool includePrivate, const FeedWriter& feeds,
                   const std::function<void()>& meanwhile = {}, const std::function<void()>& whileSyncing = {});

// Whether name is one the page maker can give a page of a past-log month
// ("yyyy/mm") beside its top page topName, however the design divides it:
// the top page, a divided page or a day's page. Pages are named after the
// days as stored, in whatever form another client stored them
// ("2006/04/+4"), and a month of more stored days than 31 has more divided
// pages; only a day that names a day of its month (dayOfMonthOf) is given a
// page.
bool isPastLogPageName(const QString& name, const QString& topName, const QString& monthPrefix);

}  // namespace HTML0
