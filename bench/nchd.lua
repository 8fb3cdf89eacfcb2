-- wrk script of bench/nchd.py: each thread GETs "/" again and again with the
-- session cookie on its line of the sessions file (sessions signed in and
-- shown the claim page or the approvals page by bench/nchd.py). An answer
-- without MARKER (default id="grdMain") or with another status than 200 is a
-- failure.
--
--   wrk -t64 -c64 -d10s -s bench/nchd.lua http://127.0.0.1:PORT/ -- FILE [MARKER]
--
-- done() prints: RESULT <requests/s> <p50 ms> <p99 ms> <failures> <requests> <avg body bytes>

local threads = {}

function setup(thread)
   thread:set("id", #threads)
   table.insert(threads, thread)
end

function init(args)
   local n = 0
   for line in io.lines(args[1]) do
      if n == id then
         cookie = line
      end
      n = n + 1
   end
   marker = args[2] or 'id="grdMain"'
   failures = 0
   bytes = 0
   answers = 0
end

function request()
   return wrk.format("GET", "/", { ["Cookie"] = cookie })
end

function response(status, headers, body)
   answers = answers + 1
   bytes = bytes + #body
   if status ~= 200 or not body:find(marker, 1, true) then
      failures = failures + 1
   end
end

function done(summary, latency, requests)
   local failed, got, size = 0, 0, 0
   for _, t in ipairs(threads) do
      failed = failed + t:get("failures")
      got = got + t:get("answers")
      size = size + t:get("bytes")
   end
   local seconds = summary.duration / 1e6
   io.write(string.format("RESULT %.1f %.2f %.2f %d %d %d\n", summary.requests / seconds,
                          latency:percentile(50) / 1000, latency:percentile(99) / 1000, failed, summary.requests,
                          got > 0 and math.floor(size / got) or 0))
end
