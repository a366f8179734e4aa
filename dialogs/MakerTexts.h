#pragma once
// The maker's texts that the player shows: the editions of the full version,
// the mailing address and the web addresses. Kept in one place so that the
// splash window, the about box and the order form say the same.

namespace pzm::maker {

inline constexpr const char* kWebSite = "www.pazzelmoor.example";
inline constexpr const char* kOnlineShop = "https://www.pazzelmoor.example/mall/order.html";

inline constexpr const char* kMailingAddress =
    "Quillfern Order Desk\n"
    "P.O. Box 1100\n"
    "Exampleton, EX 01234\n"
    "USA";

struct TEdition {
    const char* Name;
    int Price;  // dollars
    // "tool tip lines|status text"; the lines are joined by line feeds.
    const char* Hint;
};

inline constexpr TEdition kStandard{"Standard Edition", 25,
                                    "The Standard Edition on disk:\n"
                                    "the full-version program\n"
                                    "with 12 sample jigsaw sets.|"};
inline constexpr TEdition kDeluxe{"Deluxe Edition", 29,
                                  "The Deluxe Edition on disk:\n"
                                  "the full-version program\n"
                                  "with 30 sample jigsaw sets\n"
                                  "and a printed manual.|"};
inline constexpr TEdition kCollector{"CD-ROM Edition", 39,
                                     "The CD-ROM Edition:\n"
                                     "the full-version program\n"
                                     "with 60 jigsaw sets,\n"
                                     "sounds and songs.|"};
// On newer systems the first box orders the download, the third names the
// larger CD-ROM set.
inline constexpr TEdition kDownload{"Download Edition", 25,
                                    "The Download Edition can only be ordered\n"
                                    "as a download through the button marked\n"
                                    "\"Online Mall\".|"};
inline constexpr const char* kCollectorNewerHint =
    "The CD-ROM Edition:\n"
    "the full-version program\n"
    "with 120 jigsaw sets, sounds,\n"
    "songs and the picture library.|";

inline constexpr int kShippingPrice = 4;

}  // namespace pzm::maker
