#pragma once

#include "base/keyed_list_model.h"
#include "base/task.h"
#include "features/stickers/gifs/gif_search.h"
#include "features/stickers/picture_load.h"

namespace ostrel {

/// Searches one of the GIF services, page by page. Nobody is contacted before `activate`.
class GifTabController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("")
    /// As they are shown; the name of a service is its label in lower case.
    Q_PROPERTY(QStringList serviceLabels READ serviceLabels NOTIFY servicesChanged FINAL)
    Q_PROPERTY(QString serviceLabel MEMBER _serviceLabel NOTIFY changed FINAL)
    Q_PROPERTY(bool hasService READ hasService NOTIFY changed FINAL)
    Q_PROPERTY(bool loading MEMBER _isLoading NOTIFY changed FINAL)
    Q_PROPERTY(bool failed MEMBER _hasFailed NOTIFY changed FINAL)
    Q_PROPERTY(QAbstractListModel* items READ items CONSTANT FINAL)

public:
    struct Services {
        GifServices& gifs;
        GifPrefsController& prefs;
        HttpClient& http;
        Clock& clock;
    };

    GifTabController(const Services& services, QString serverName);

    QStringList serviceLabels() const;
    bool hasService() const { return _service != nullptr; }
    QAbstractListModel* items() { return &_items; }

    /// The tab is shown for the first time.
    Q_INVOKABLE Detached activate();
    Q_INVOKABLE void selectService(const QString& label);
    Q_INVOKABLE void setQuery(const QString& query);
    Q_INVOKABLE Detached loadNextPage();
    Q_INVOKABLE ostrel::PictureLoad* previewOf(const ostrel::GifItem& gif);
    Q_INVOKABLE void choose(const ostrel::GifItem& gif) { emit chosen(gif); }

signals:
    void changed();
    void servicesChanged();
    void chosen(const ostrel::GifItem& gif);

private:
    void rebuildService();
    void restart();
    void append(const QList<GifItem>& gifs);

    Services _services;
    QString _serverName;
    std::optional<GifConfig> _config;
    QString _serviceLabel = "Tenor";
    std::unique_ptr<GifSearchProvider> _service;
    Timer _debounce;
    QString _typed;
    QString _query;  ///< Of the results that are shown.
    KeyedListModel<GifItem> _items;
    int _page = 0;
    int _generation = 0;
    bool _hasMore = true;
    bool _isLoading = false;
    bool _hasFailed = false;
};

}  // namespace ostrel
