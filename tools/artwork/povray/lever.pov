// Chrome bat-handle toggle switch seen from the front, mounted in the faceplate at z = 0.
// One scene unit is one frame pixel (240 per frame). Declared from the command line:
//   Horizontal: 0 = lever throws up/down, 1 = left/right
//   ShadowPass: 0 = the switch itself; 1 = only the shadow it casts on a white panel
// The animation clock runs 0..1 from fully up (or left) to fully down (or right).
#version 3.7;

#ifndef (Horizontal) #declare Horizontal = 0; #end
#ifndef (ShadowPass) #declare ShadowPass = 0; #end

global_settings { assumed_gamma 1.0 max_trace_level 8 }

#declare FrameSize = 240;
#declare Distance = 900;
camera {
    perspective
    location <0, 0, -Distance>
    look_at <0, 0, 0>
    right x * 1 up y * 1
    angle 2 * degrees(atan2(FrameSize / 2, Distance))
}

#declare Throw = 38;  // lever angle from the panel's normal at either end, degrees
#declare Angle = (clock * 2 - 1) * -Throw;

#declare Key = <-450, 550, -1500>;  // upper left, in front of the panel
light_source {
    Key rgb 1.1
    #if (ShadowPass)
        area_light <260, 0, 0>, <0, 260, 0>, 9, 9 adaptive 1 circular orient
    #end
}
#if (!ShadowPass)
    light_source { <600, -300, -1200> rgb 0.25 shadowless }
    // Studio surroundings for the chrome to reflect, never seen directly.
    sphere {
        0, 4000 hollow no_image no_shadow
        pigment {
            gradient y
            color_map { [0 rgb 0.03] [0.3 rgb 0.05] [0.44 rgb 0.9] [0.5 rgb 0.02] [0.58 rgb 0.3] [0.63 rgb 2.2] [0.7 rgb 0.04] [0.85 rgb 1.4] [1 rgb 0.2] }
            scale 8000 translate y * -4000
        }
        finish { ambient 0 diffuse 0 emission 1 }
    }
    // The softbox behind the key light, the brightest thing the chrome reflects (as on the screws).
    disc {
        <-900, 1100, -2200>, <0.45, -0.55, 0.7>, 700
        no_image no_shadow
        pigment { rgb 2.4 }
        finish { ambient 0 diffuse 0 emission 1 }
    }
#end

#declare Chrome = texture {
    pigment { rgb <0.86, 0.87, 0.90> }
    finish { ambient 0 diffuse 0.08 specular 0.9 roughness 0.002 reflection { 0.78 metallic } brilliance 2 }
}
#declare BlackSteel = texture {
    pigment { rgb <0.05, 0.05, 0.055> }
    finish { ambient 0 diffuse 0.5 specular 0.4 roughness 0.02 reflection { 0.12 } }
}
#declare Nut = intersection {
    #for (i, 0, 2)
        box { <-23, -100, -14>, <23, 100, -3> rotate z * (60 * i + 30) }
    #end
    cone { <0, 0, -16>, 22.5, <0, 0, -3>, 31 }  // chamfered corners
    texture { Chrome }
}
#declare Washer = difference {
    cylinder { <0, 0, -3>, <0, 0, 0>, 34 }
    cylinder { <0, 0, -5>, <0, 0, 1>, 21 }
    texture { BlackSteel }
}
#declare Bushing = difference {
    cylinder { <0, 0, -30>, <0, 0, -4>, 16 }
    cylinder { <0, 0, -31>, <0, 0, -20>, 10 }
    #for (i, 0, 6)
        torus { 16.6, 1.1 rotate x * 90 translate z * (-27 + i * 3.2) }
    #end
    texture { Chrome }
}
#declare Lever = union {
    cone { <0, 0, 0>, 8.5, <0, 0, -100>, 5.0 }
    sphere { <0, 0, -100>, 9.5 }
    sphere { <0, 0, 0>, 10 }
    texture { Chrome }
    #if (Horizontal) rotate y * Angle #else rotate x * Angle #end
    translate z * -18  // the pivot sits inside the bushing
}

#declare Switch = union { object { Nut } object { Washer } object { Bushing } object { Lever } }

#if (ShadowPass)
    object { Switch no_image }
    plane { z, 0 pigment { rgb 1 } finish { ambient 0 diffuse 1 } }
#else
    object { Switch }
#end
