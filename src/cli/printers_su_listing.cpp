// seisio headers of an SU or SEG-Y file: the listing printed while the
// header scan runs, CSV rows or JSON entries (after a SEG-Y file's textual
// and binary headers).
#include "printers.h"
#include "printers_internal.h"

#include "inspect.h"
#include "paths.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

namespace cli {

namespace {

// An SU listing made while the scan runs: the scan's visitor copies each
// header into a batch, and a thread of the listing's own prints full
// batches (CSV rows or JSON entries) into the stream, whose own thread
// writes them out.  The scan's reads, the printing and the writing then go
// on side by side.  Without a thread to be had, each header is printed as
// it comes.
class su_listing {
public:
    su_listing(out_stream &out, const std::vector<su_column> *columns) : out_(out), columns_(columns)
    {
        try {
            thread_ = std::thread([this] { run(); });
            threaded_ = true;
        } catch (...) {
            threaded_ = false;
        }
    }
    su_listing(const su_listing &) = delete;
    su_listing &operator=(const su_listing &) = delete;
    ~su_listing() { finish(); }

    static void header(void *ctx, std::int32_t trace, const std::uint8_t *h, su_byte_order order)
    {
        static_cast<su_listing *>(ctx)->take(trace, h, order);
    }

    // Prints what is left; returns once every header is in the stream.
    void finish()
    {
        if (!threaded_)
            return;
        hand_over();
        {
            std::lock_guard<std::mutex> lock(m_);
            done_ = true;
        }
        changed_.notify_all();
        thread_.join();
        threaded_ = false;
    }

private:
    static constexpr std::size_t batch_headers = 256;
    struct batch {
        std::int32_t first = 0;  // the trace number of its first header
        std::size_t count = 0;
        su_byte_order order = su_byte_order::little;
        std::uint8_t headers[batch_headers * su_header_size];
    };

    void print(const std::uint8_t *h, std::int32_t trace, su_byte_order order)
    {
        if (columns_)
            put_su_csv_row(*columns_, h, trace, order, out_);
        else
            put_su_json_entry(h, trace, order, out_);
    }

    void take(std::int32_t trace, const std::uint8_t *h, su_byte_order order)
    {
        if (!threaded_) {
            print(h, trace, order);
            return;
        }
        if (!filling_) {
            std::unique_lock<std::mutex> lock(m_);
            changed_.wait(lock, [this] { return !free_.empty() || made_ < pool; });
            if (!free_.empty()) {
                filling_ = std::move(free_.back());
                free_.pop_back();
            }
            lock.unlock();
            if (!filling_) {
                filling_.reset(new batch);
                ++made_;
            }
            filling_->first = trace;
            filling_->count = 0;
            filling_->order = order;
        }
        std::memcpy(filling_->headers + filling_->count * su_header_size, h, su_header_size);
        if (++filling_->count == batch_headers)
            hand_over();
    }

    void hand_over()
    {
        if (!filling_)
            return;
        {
            std::lock_guard<std::mutex> lock(m_);
            full_.push_back(std::move(filling_));
        }
        changed_.notify_all();
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            changed_.wait(lock, [this] { return !full_.empty() || done_; });
            if (full_.empty())
                return;
            std::unique_ptr<batch> b = std::move(full_.front());
            full_.erase(full_.begin());
            lock.unlock();
            for (std::size_t k = 0; k < b->count; ++k)
                print(b->headers + k * su_header_size, b->first + static_cast<std::int32_t>(k), b->order);
            lock.lock();
            free_.push_back(std::move(b));
            changed_.notify_all();
        }
    }

    static constexpr std::size_t pool = 16;  // batches in all, about 1 MB
    out_stream &out_;
    const std::vector<su_column> *columns_;  // null: JSON entries
    bool threaded_ = false;
    std::thread thread_;
    std::mutex m_;
    std::condition_variable changed_;
    std::vector<std::unique_ptr<batch>> full_, free_;  // guarded by m_
    std::size_t made_ = 0;                             // written by the scan's thread only
    bool done_ = false;
    std::unique_ptr<batch> filling_;  // the scan's thread's own
};

} // namespace

bool su_headers(file_report &r, bool json, const std::vector<std::string> *keys, std::FILE *f)
{
    out_stream out(f);
    json_strings strings(out);
    const std::vector<su_column> columns = su_columns(keys);
    if (json) {
        out.put("{\"file\":");
        strings.put(native_to_utf8(r.path));
        out.put(",\"format\":");
        strings.put(format_name(r));
        out.put(",\"byte_order\":");
        strings.put(byte_order_name(r));
        if (r.kind == file_kind::segy && r.have_segy_layout) {
            out.put(",\"textual_header\":[");
            const std::vector<std::string> lines = segy_text_header_lines(r.segy);
            for (std::size_t k = 0; k < lines.size(); ++k) {
                out.put(k ? ",\n" : "\n");
                strings.put_latin1(lines[k]);
            }
            out.put("\n],\"binary_header\":");
            out.put(segy_binary_json(r.segy).dump());
        }
        out.put(",\"trace_headers\":[");
    } else {
        put_su_csv_head(columns, out);
    }
    {
        su_listing listing(out, json ? nullptr : &columns);
        query_su(r, su_visitor{&listing, su_listing::header});
        listing.finish();
    }
    if (json) {
        out.put("\n],\"traces\":");
        put_number(out, r.ntraces);
        out.put(",\"problems\":");
        // A SEG-2 file read as SU is said to be one before the scan's lines.
        std::vector<std::string> lines = r.warnings_first;
        lines.insert(lines.end(), r.query.lines.begin(), r.query.lines.end());
        put_json_lines(out, strings, lines);
        out.put("}\n");
    }
    return out.finish();
}

} // namespace cli
