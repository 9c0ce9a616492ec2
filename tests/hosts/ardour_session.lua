-- Drives Ardour (ardour7-lua, on its "None (Dummy)" audio backend) as a musician would, for the
-- host matrix (scripts/hosts.sh). One action a run, with key=value arguments:
--   record   dir= name= rate= block= seconds= bpm= [bpm2= bar2=]  a session at a tempo (and a
--            second tempo from bar2 on), one stereo track recorded from the backend's pink noise
--   plug     dir= name= rate= block= format=LV2|VST3 uri= preset= [drive=]  the plug-in on the
--            track, with a preset from the host's own preset list and "Tremolo Drive" turned to
--            drive (0 to 1 of its travel); the session saved
--   bounce   dir= name= rate= block= out= [times=N]  the session exported N times (float WAV) to
--            out-1.wav, out-2.wav ...
--   describe dir= name= rate= block=  what the host shows of the plug-in: its presets, parameters
local action = arg[1]
local o = {}
for i = 2, #arg do
	local key, value = string.match(arg[i], "^([%w_]+)=(.*)$")
	assert(key, "not key=value: " .. arg[i])
	o[key] = value
end

local exportPreset = "5b9e1f6c-4a0e-4f1e-9d8e-7c1a2b3c4d5e" -- written by scripts/hosts.sh

local function fail(message)
	print("FAIL " .. message)
	AudioEngine:stop()
	os.exit(1)
end

local backend

local function startEngine()
	backend = AudioEngine:set_backend("None (Dummy)", "", "")
	backend:set_device_name("Pink Noise")
	backend:set_sample_rate(tonumber(o.rate))
	backend:set_buffer_size(tonumber(o.block))
end

local function openSession(create)
	startEngine()
	local session
	if create then
		session = create_session(o.dir, o.name, tonumber(o.rate))
	else
		session = load_session(o.dir, o.name)
	end
	if not session then fail("cannot open the session " .. o.dir) end
	if backend:buffer_size() ~= tonumber(o.block) or session:sample_rate() ~= tonumber(o.rate) then
		fail("the engine runs " .. backend:buffer_size() .. " at " .. session:sample_rate() .. " Hz")
	end
	return session
end

local function theTrack(session)
	for route in session:get_routes():iter() do
		local track = route:to_track()
		if not track:isnil() then return track end
	end
	fail("no track")
end

-- The track's outputs go to the master bus, wired here rather than left to the engine's own thread.
local function wireToMaster(session, track)
	local master = session:master_out()
	for c = 0, 1 do
		local out = track:output():audio(c)
		out:disconnect_all()
		out:connect(master:input():audio(c):name())
	end
end

-- Ardour 7.3 itself often crashes soon after an export, with or without a plug-in on the session
-- (about one run in two here, while stopping the engine or leaving): "DONE" tells the matrix that
-- the work was done and saved before.
local function finish(session, save)
	if save then session:save_state("", false, false, false, false, false) end
	print("DONE")
	AudioEngine:stop()
	close_session()
	quit()
end

if action == "record" then
	local session = openSession(true)
	local map = Temporal.TempoMap.write_copy()
	map:set_tempo(Temporal.Tempo(tonumber(o.bpm), tonumber(o.bpm), 4), Temporal.timepos_t(0))
	if o.bpm2 then
		local bar = Temporal.timepos_t.from_ticks(Temporal.ticks_per_beat * 4 * (tonumber(o.bar2) - 1))
		map:set_tempo(Temporal.Tempo(tonumber(o.bpm2), tonumber(o.bpm2), 4), bar)
	end
	Temporal.TempoMap.update(map)

	local tracks = session:new_audio_track(2, 2, nil, 1, "Guitar", ARDOUR.PresentationInfo.max_order,
		ARDOUR.TrackMode.Normal, true)
	local track = tracks:front()
	for c = 0, 1 do
		track:input():audio(c):disconnect_all()
		track:input():audio(c):connect("system:capture_" .. (c + 1))
	end
	wireToMaster(session, track)
	track:rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
	session:maybe_enable_record(false)
	session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep(math.floor(tonumber(o.seconds) * 1e6))
	session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
	ARDOUR.LuaAPI.usleep(500000)
	track:rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
	if track:playlist():region_list():size() ~= 1 then fail("nothing was recorded") end
	finish(session, true)

elseif action == "plug" then
	local session = openSession(false)
	local track = theTrack(session)
	local types = { LV2 = ARDOUR.PluginType.LV2, VST3 = ARDOUR.PluginType.VST3 }
	local plugin = ARDOUR.LuaAPI.new_plugin(session, o.uri, types[o.format], "")
	if plugin:isnil() then fail("Ardour does not find the " .. o.format .. " plug-in " .. o.uri) end
	if track:add_processor_by_index(plugin, 0, nil, true) ~= 0 then fail("cannot insert the plug-in") end
	local insert = plugin:to_insert():plugin(0)
	local preset = insert:preset_by_label(o.preset)
	if not preset then fail("no preset " .. o.preset) end
	if not insert:load_preset(preset) then fail("cannot load the preset " .. o.preset) end
	if o.drive then
		local processor = plugin:to_automatable()
		local turned = false
		for parameter in processor:all_automatable_params():iter() do
			local control = processor:automation_control(parameter, false)
			if not control:isnil() and control:desc().label == "Tremolo Drive" then
				local range = control:desc()
				control:set_value(range.lower + tonumber(o.drive) * (range.upper - range.lower),
					PBD.GroupControlDisposition.NoGroup)
				turned = true
			end
		end
		if not turned then fail("no Tremolo Drive control") end
		-- Over LV2 the value reaches the plug-in as a message in its next cycles; let a few run
		-- before the session is saved with the plug-in's state.
		ARDOUR.LuaAPI.usleep(500000)
	end
	wireToMaster(session, track)
	finish(session, true)

elseif action == "bounce" then
	local session = openSession(false)
	wireToMaster(session, theTrack(session))
	for i = 1, tonumber(o.times or "1") do
		local export = session:simple_export()
		if not export:set_preset(exportPreset) then fail("no export preset " .. exportPreset) end
		export:set_folder(o.out_dir)
		export:set_name(o.out .. "-" .. i)
		if not export:run_export() then fail("the export failed") end
	end
	finish(session, false)

elseif action == "describe" then
	local session = openSession(false)
	local processor = theTrack(session):nth_plugin(0)
	if processor:isnil() then fail("no plug-in on the track") end
	local plugin = processor:to_insert():plugin(0)
	print("plugin " .. plugin:name() .. " by " .. plugin:maker())
	for preset in plugin:get_info():get_presets(false):iter() do print("preset " .. preset.label) end
	local automatable = processor:to_automatable()
	for parameter in automatable:all_automatable_params():iter() do
		local control = automatable:automation_control(parameter, false)
		if not control:isnil() and control:name() ~= "hidden" then
			print("parameter " .. control:desc().label)
		end
	end
	finish(session, false)
else
	fail("unknown action " .. tostring(action))
end
