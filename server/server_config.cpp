// Loading zrtserver.toml. toml++ reports parse errors as exceptions; they are caught here and
// turned into a returned reason.
#include "server/server_config.h"

#include <toml++/toml.h>

#include <asio/ip/address_v4.hpp>
#include <fstream>
#include <sstream>

namespace zrtserver {

namespace {

bool readInt(const toml::table& t, const char* key, int lo, int hi, int& out, std::string& err) {
    const toml::node* n = t.get(key);
    if (!n) return true;
    // Only an integer: a float such as 9e248 has no whole value to take (and converting it
    // would overflow).
    auto v = n->value_exact<int64_t>();
    if (!v || *v < lo || *v > hi) {
        err = std::string(key) + " must be a whole number from " + std::to_string(lo) + " to " +
              std::to_string(hi);
        return false;
    }
    out = static_cast<int>(*v);
    return true;
}

bool readBool(const toml::table& t, const char* key, bool& out, std::string& err) {
    const toml::node* n = t.get(key);
    if (!n) return true;
    auto v = n->value<bool>();
    if (!v) {
        err = std::string(key) + " must be true or false";
        return false;
    }
    out = *v;
    return true;
}

bool readText(const toml::table& t, const char* key, std::string& out, std::string& err) {
    const toml::node* n = t.get(key);
    if (!n) return true;
    auto v = n->value<std::string>();
    if (!v) {
        err = std::string(key) + " must be a text";
        return false;
    }
    out = *v;
    return true;
}

const toml::table* section(const toml::table& root, const char* name, std::string& err) {
    const toml::node* n = root.get(name);
    if (!n) return nullptr;
    if (!n->is_table()) err = std::string("[") + name + "] must be a table";
    return n->as_table();
}

bool loadServer(const toml::table& root, ServerConfig& c, std::string& err) {
    const toml::table* t = section(root, "server", err);
    if (!t) return err.empty();
    if (!readText(*t, "listen_address", c.listen.address, err) ||
        !readText(*t, "database_address", c.listen.databaseAddress, err) ||
        !readInt(*t, "request_timeout_seconds", 1, 3600, c.listen.requestTimeoutSeconds, err) ||
        !readInt(*t, "max_connections", 1, 100000, c.listen.maxConnections, err) ||
        !readInt(*t, "max_connections_per_address", 1, 100000, c.listen.maxConnectionsPerAddress,
                 err) ||
        !readInt(*t, "workers", 0, 64, c.listen.workers, err) ||
        !readInt(*t, "hash_queue", 1, 100000, c.listen.hashQueue, err) ||
        !readText(*t, "home_page", c.news.homePage, err) || !readText(*t, "news", c.news.news, err))
        return false;
    asio::error_code ec;
    asio::ip::make_address_v4(c.listen.address, ec);
    if (ec) {
        err = "listen_address must be a dotted IPv4 address";
        return false;
    }
    if (c.news.homePage.size() > 79) {
        err = "home_page is longer than 79 characters";
        return false;
    }
    if (c.news.news.size() > 511) {
        err = "news is longer than 511 characters";
        return false;
    }
    return true;
}

bool loadAccounts(const toml::table& root, ServerConfig& c, std::string& err) {
    const toml::table* t = section(root, "accounts", err);
    if (!t) return err.empty();
    std::string cost = "standard";
    AccountsConfig& a = c.accounts;
    if (!readText(*t, "password_hash", cost, err) ||
        !readInt(*t, "failed_logins_per_address", 1, 1000000, a.failedLoginsPerAddress, err) ||
        !readInt(*t, "failed_logins_per_account", 1, 1000000, a.failedLoginsPerAccount, err) ||
        !readInt(*t, "failed_login_refill_seconds", 1, 86400, a.failedLoginRefillSeconds, err) ||
        !readInt(*t, "new_accounts_per_address", 1, 1000000, a.newAccountsPerAddress, err) ||
        !readInt(*t, "new_accounts_per_email", 1, 1000000, a.newAccountsPerEmail, err) ||
        !readInt(*t, "new_account_refill_seconds", 1, 86400, a.newAccountRefillSeconds, err))
        return false;
    if (cost == "standard")
        c.accounts.hashCost = HashCost::Standard;
    else if (cost == "interactive")
        c.accounts.hashCost = HashCost::Interactive;
    else if (cost == "moderate")
        c.accounts.hashCost = HashCost::Moderate;
    else if (cost == "min")
        c.accounts.hashCost = HashCost::Min;
    else {
        err = "password_hash must be \"standard\", \"interactive\", \"moderate\" or \"min\"";
        return false;
    }
    return true;
}

bool loadGemstones(const toml::table& root, ServerConfig& c, std::string& err) {
    const toml::table* t = section(root, "gemstones", err);
    if (!t) return err.empty();
    std::string policy = "daily";
    int grant = c.gemstones.grant;
    if (!readText(*t, "policy", policy, err) || !readInt(*t, "grant", 0, 20, grant, err))
        return false;
    if (policy == "fixed")
        c.gemstones.policy = GrantPolicy::Fixed;
    else if (policy == "daily")
        c.gemstones.policy = GrantPolicy::Daily;
    else {
        err = "gemstones policy must be \"fixed\" or \"daily\"";
        return false;
    }
    c.gemstones.grant = static_cast<uint8_t>(grant);
    return true;
}

bool loadMail(const toml::table& root, ServerConfig& c, std::string& err) {
    const toml::table* t = section(root, "mail", err);
    if (!t) return err.empty();
    return readText(*t, "from", c.mail.from, err) &&
           readText(*t, "smtp_url", c.mail.smtpUrl, err) &&
           readText(*t, "smtp_user", c.mail.smtpUser, err) &&
           readText(*t, "smtp_password", c.mail.smtpPassword, err);
}

bool loadDatabase(const toml::table& root, ServerConfig& c, std::string& err) {
    const toml::table* t = section(root, "database", err);
    if (!t) return err.empty();
    if (!readText(*t, "url", c.database.url, err)) return false;
    const std::string& url = c.database.url;
    if (!url.empty() && !url.starts_with("postgresql://") && !url.starts_with("postgres://")) {
        err = "[database] url must be empty (SQLite) or a postgresql:// URL";
        return false;
    }
    return true;
}

bool loadBanners(const toml::table& root, ServerConfig& c, std::string& err) {
    const toml::node* n = root.get("banner");
    if (!n) return true;
    const toml::array* arr = n->as_array();
    if (!arr) {
        err = "banner must be an array of tables ([[banner]])";
        return false;
    }
    for (const toml::node& item : *arr) {
        const toml::table* t = item.as_table();
        if (!t) {
            err = "each [[banner]] must be a table";
            return false;
        }
        zrt::BannerRecord b;
        if (!readText(*t, "picture_url", b.pictureUrl, err) ||
            !readText(*t, "click_url", b.clickUrl, err))
            return false;
        if (b.pictureUrl.empty() || b.pictureUrl.size() > 147 || b.clickUrl.size() > 147) {
            err = "a banner needs a picture_url, and each URL at most 147 characters";
            return false;
        }
        c.banners.push_back(b);
    }
    return true;
}

bool loadHallsSection(const toml::table& root, ServerConfig& c, std::string& err) {
    const toml::table* t = section(root, "halls", err);
    if (!t) return err.empty();
    HallsConfig& h = c.halls;
    if (!readBool(*t, "enabled", h.enabled, err) ||
        !readBool(*t, "require_sign_in", h.requireSignIn, err) ||
        !readInt(*t, "port", 1, 65535, h.port, err) ||
        !readText(*t, "server_player", h.serverPlayerName, err) ||
        !readText(*t, "entry_news", h.entryNews, err) ||
        !readInt(*t, "message_rate", 1, 100000, h.messageRate, err) ||
        !readInt(*t, "message_burst", 1, 100000, h.messageBurst, err) ||
        !readInt(*t, "max_connections", 1, 100000, h.maxConnections, err) ||
        !readInt(*t, "max_connections_per_address", 1, 100000, h.maxConnectionsPerAddress, err) ||
        !readInt(*t, "frame_timeout_seconds", 1, 3600, h.frameTimeoutSeconds, err) ||
        !readInt(*t, "sign_in_valid_seconds", 1, 30 * 86400, h.signInValidSeconds, err))
        return false;
    if (h.serverPlayerName.empty() || h.serverPlayerName.size() > kMaxHallNameChars) {
        err = "server_player must be 1 to " + std::to_string(kMaxHallNameChars) + " characters";
        return false;
    }
    if (h.entryNews.size() > kMaxEntryNewsChars) {
        err = "entry_news is longer than " + std::to_string(kMaxEntryNewsChars) + " characters";
        return false;
    }
    return true;
}

bool loadHallList(const toml::table& root, ServerConfig& c, std::string& err) {
    const toml::node* n = root.get("hall");
    if (!n) {
        c.halls.halls = defaultHalls();
        return true;
    }
    const toml::array* arr = n->as_array();
    if (!arr) {
        err = "hall must be an array of tables ([[hall]])";
        return false;
    }
    for (const toml::node& item : *arr) {
        const toml::table* t = item.as_table();
        if (!t) {
            err = "each [[hall]] must be a table";
            return false;
        }
        HallConfig hall;
        int kind = 5;
        int maxPlayers = 50;
        if (!readText(*t, "name", hall.name, err) || !readInt(*t, "kind", 0, 1000000, kind, err) ||
            !readInt(*t, "max_players", 2, static_cast<int>(kMaxHallPlayers) + 1, maxPlayers, err))
            return false;
        if (hall.name.empty() || hall.name.size() > kMaxHallNameChars) {
            err =
                "a hall needs a name of 1 to " + std::to_string(kMaxHallNameChars) + " characters";
            return false;
        }
        hall.kind = static_cast<uint32_t>(kind);
        hall.maxPlayers = static_cast<uint32_t>(maxPlayers);
        c.halls.halls.push_back(hall);
    }
    if (c.halls.halls.size() > kMaxHalls) {
        err = "at most " + std::to_string(kMaxHalls) + " halls";
        return false;
    }
    return true;
}

}  // namespace

std::vector<HallConfig> defaultHalls() {
    return {{"Amateur Hall", 0, 50},
            {"Intermediate Hall", 1, 50},
            {"Expert Hall", 2, 50},
            {"Gemstone Hall", 10, 50},
            {"Open Hall", 5, 50}};
}

std::string defaultConfigText() {
    return R"toml(# zrtserver configuration. Written with defaults when missing; edit and restart.

[server]
# The IPv4 address on which the version (1695) and database (1694) ports listen.
listen_address = "127.0.0.1"
# The address the version server announces as the database server; empty: listen_address.
database_address = ""
# The lobby's home page (at most 79 characters) and the news it shows at start (511).
home_page = "http://127.0.0.1/"
news = ""
# A request must be read and its work begun within this many seconds of the connection
# (waiting for a worker included), and its reply taken within as many again; else it is closed.
request_timeout_seconds = 10
# Connections each of the two ports holds at once, in all and from one peer address. A full
# port closes its longest idle connection (request not yet in, or reply already out) for a
# newcomer; one beyond the address's share, or when none is idle, is closed at once (logged
# once a minute per address).
max_connections = 1000
max_connections_per_address = 20
# Threads for logins and new accounts (password hashing, mail), and how many of those
# requests may wait for them; more are refused at once. Version, ladder and banner requests
# have a thread of their own and never wait behind hashing. 0 workers: one per core.
workers = 0
hash_queue = 32

[accounts]
# Cost of the argon2id password hash: "standard" (19 MiB, 2 passes: the OWASP password
# storage minimum), "interactive" (64 MiB, 2 passes), "moderate" (256 MiB, 3 passes), or
# "min" (only for tests and load measurements).
password_hash = "standard"
# Throttles: each allows a burst of attempts and regains one every *_refill_seconds.
# Failed logins (unknown name, wrong password) from one peer address; when they are used up
# the address's logins are closed unanswered (the lobby shows "Please Try Later").
failed_logins_per_address = 10
# Failed logins on one account from anywhere but the address of its last accepted login, so
# that guessing from elsewhere cannot lock the player out at his own address.
failed_logins_per_account = 20
failed_login_refill_seconds = 60
# New accounts asked for from one peer address, and mailed to one e-mail address; beyond
# them the lobby is told that the mail could not be sent and to try again later.
new_accounts_per_address = 3
new_accounts_per_email = 3
new_account_refill_seconds = 1200

[gemstones]
# "fixed": every accepted login grants `grant` gemstones; "daily": only the first accepted
# login of each day (UTC). grant is 0 to 20.
policy = "daily"
grant = 1

[mail]
# New passwords are written as messages into DIR/outbox/. With smtp_url set
# (e.g. "smtps://mail.example.org:465") they are also sent through that server.
from = "zrtserver@localhost"
smtp_url = ""
smtp_user = ""
smtp_password = ""

[database]
# Empty: the accounts live in DIR/zrtserver.db (SQLite). A PostgreSQL URL
# (e.g. "postgresql://zrt:secret@10.0.0.5:5432/zrt") keeps them there instead, which lets
# several lobby hosts share them; `zrtserver migrate-store --data DIR` copies a SQLite store
# into it.
url = ""

[halls]
# The lobby halls: playnet sessions on TCP `port` at listen_address. Set enabled = false to
# run without them.
enabled = true
port = 47624
# The name of the server's own player in each hall.
server_player = "ZRTH Server"
# A text (at most 4095 characters) sent to each player right after its welcome; empty: none.
# SIGHUP re-reads it from this file.
entry_news = ""
# Each client may send message_rate messages per second, message_burst at once; the excess
# is dropped, and a client that keeps it up for 10 s is disconnected.
message_rate = 100
message_burst = 200
# Connections the hall port holds at once, in all and from one peer address (a lobby uses
# two: one lists the halls, one is in a hall).
max_connections = 1000
max_connections_per_address = 20
# A frame must arrive whole within this many seconds of its first byte.
frame_timeout_seconds = 10
# A name in the halls must have signed in from the player's own address within
# sign_in_valid_seconds (a stay in the halls keeps it fresh). Switch off only for tests.
require_sign_in = true
sign_in_valid_seconds = 1800

# The halls (kind is the first user field of the session: 0 amateur, 1 intermediate,
# 2 expert, 10 gemstones, anything else open to all; max_players counts the server player).
# Without any [[hall]] these five are offered:
# [[hall]]
# name = "Amateur Hall"
# kind = 0
# max_players = 50
# ... "Intermediate Hall" (1), "Expert Hall" (2), "Gemstone Hall" (10), "Open Hall" (5).

# Banner records offered in turn (none by default):
# [[banner]]
# picture_url = "http://127.0.0.1/banner.gif"
# click_url = "http://127.0.0.1/"
)toml";
}

std::optional<ServerConfig> parseConfig(const std::string& text, std::string& error) {
    toml::table root;
    try {
        root = toml::parse(text);
    } catch (const toml::parse_error& e) {
        std::ostringstream os;
        os << e.description() << " (line " << e.source().begin.line << ")";
        error = os.str();
        return std::nullopt;
    }
    ServerConfig c;
    if (!loadServer(root, c, error) || !loadAccounts(root, c, error) ||
        !loadGemstones(root, c, error) || !loadMail(root, c, error) ||
        !loadDatabase(root, c, error) || !loadBanners(root, c, error) ||
        !loadHallsSection(root, c, error) || !loadHallList(root, c, error))
        return std::nullopt;
    return c;
}

std::optional<ServerConfig> loadConfig(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parseConfig(text.str(), error);
}

}  // namespace zrtserver
