-- Loaded into mpv by the end-to-end test: keeps the number of the frame on show in the
-- file named by the script option frame-file, replaced whole on every change.
local path = mp.get_opt("frame-file")
local last = nil
local function write()
  local frame = mp.get_property_number("estimated-frame-number")
  if frame == nil or frame == last then return end
  last = frame
  local f = io.open(path .. ".tmp", "w")
  f:write(string.format("%d\n", frame))
  f:close()
  os.rename(path .. ".tmp", path)
end
mp.observe_property("time-pos", "number", write)
mp.add_periodic_timer(0.02, write)
