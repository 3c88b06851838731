-- wrk script: POST the page named by the QUILLET_BENCH_PAGE environment
-- variable to /api/summarize, or, when QUILLET_BENCH_PAGES names a folder,
-- its pages page1.html, page2.html, ... in turn; count answers other than
-- 200 as errors.
local function read(path)
  local f = io.open(path, "rb")
  if f == nil then return nil end
  local bytes = f:read("*a")
  f:close()
  return bytes
end

wrk.method = "POST"
wrk.path = "/api/summarize"
wrk.body = assert(read(os.getenv("QUILLET_BENCH_PAGE")))
wrk.headers["Content-Type"] = "text/html; charset=utf-8"

local pages = {}
local folder = os.getenv("QUILLET_BENCH_PAGES")
if folder ~= nil and folder ~= "" then
  local i = 1
  while true do
    local page = read(folder .. "/page" .. i .. ".html")
    if page == nil then break end
    pages[i] = page
    i = i + 1
  end
end

local next_page = 0
function request()
  if #pages == 0 then return wrk.format() end
  next_page = next_page % #pages + 1
  return wrk.format(nil, nil, nil, pages[next_page])
end

local bad = 0
function response(status, headers, body)
  if status ~= 200 then bad = bad + 1 end
end

function done(summary, latency, requests)
  local seconds = summary.duration / 1e6
  io.write(string.format("requests/s: %.1f\n", summary.requests / seconds))
  io.write(string.format("latency p50: %.1f ms  p99: %.1f ms  max: %.1f ms\n",
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, latency.max / 1000))
  local e = summary.errors
  io.write(string.format("errors: connect %d, read %d, write %d, timeout %d, status %d\n",
    e.connect, e.read, e.write, e.timeout, e.status))
end
