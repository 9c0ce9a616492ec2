// Knob cap seen straight down its shaft, pointer straight up.
// One scene unit is one image pixel. Declared from the command line:
//   Kind: 0 = red top, 1 = dark top, 2 = blue top, 3 = knurled aluminium cap
//   ImageSize: width of the square image in pixels
#version 3.7;

#ifndef (Kind) #declare Kind = 0; #end
#ifndef (ImageSize) #declare ImageSize = 258; #end

global_settings { assumed_gamma 1.0 max_trace_level 6 }

// A camera close enough on the shaft's axis to show the fluted walls as a thin band;
// on the axis, so the shading stays the same while the cap turns.
#declare Distance = 380;
#declare HalfView = ImageSize / 2;
camera {
    perspective
    location <0, 0, -Distance>
    look_at <0, 0, 0>
    right x * 1 up y * 1
    angle 2 * degrees(atan2(HalfView, Distance))
}

// Rotationally even light: a ring of lamps around the axis and one on it. The
// directional sheen is a separate image that does not turn with the cap.
#declare Lamps = 12;
#for (i, 0, Lamps - 1)
    light_source {
        <0, 0, -1200>
        rgb 0.085
        rotate x * 48 rotate z * (360 * i / Lamps)
    }
#end
light_source { <0, 0, -2000> rgb 0.12 }
// Studio surroundings, seen only in reflections so the image stays transparent around the cap.
sphere {
    0, 5000 hollow no_image no_shadow
    pigment { gradient z color_map { [0 rgb 0.02] [0.5 rgb 0.25] [1 rgb 0.9] } scale 10000 translate z * -5000 }
    finish { ambient 0 diffuse 0 emission 1 }
}

#declare Bakelite = texture {
    pigment { rgb <0.034, 0.029, 0.028> }
    finish { ambient 0 diffuse 0.6 specular 0.8 roughness 0.006 reflection { 0.07 } }
    normal { granite 0.03 scale 3 }
}
#declare Cream = texture {
    pigment { rgb <0.92, 0.86, 0.70> }
    finish { ambient 0 diffuse 0.8 specular 0.2 roughness 0.05 }
}
#declare TopColour = array[3] { <0.30, 0.018, 0.016>, <0.028, 0.026, 0.028>, <0.018, 0.055, 0.21> };

#if (Kind < 3)
    // Bakelite body: a skirt flange, a fluted grip and a glossy coloured top.
    // Sizes are chosen for their place in the picture: the flange edge appears at radius 88
    // (44 x scale design pixels at two image pixels each) and the top at about 72.
    #declare FlangeR = 85;
    #declare GripBottomR = 78;
    #declare GripTopR = 60;
    #declare GripTop = -64;
    #declare TopR = 56;
    #declare TopZ = -68;
    #declare Flutes = 30;
    #declare Grip = difference {
        cone { <0, 0, -12>, GripBottomR, <0, 0, GripTop>, GripTopR }
        #for (i, 0, Flutes - 1)
            cylinder { <GripBottomR + 2.6, 0, -10>, <GripTopR + 2.6, 0, GripTop - 2>, 4.6 rotate z * (360 * i / Flutes) }
        #end
        texture { Bakelite }
    }
    union {
        // flange with a rounded edge
        intersection {
            cylinder { <0, 0, 0>, <0, 0, -14>, FlangeR }
            torus { FlangeR - 5, 5 rotate x * 90 translate z * -9 inverse }
            texture { Bakelite }
        }
        difference {
            cylinder { <0, 0, 0>, <0, 0, -16>, FlangeR - 5 }
            texture { Bakelite }
        }
        object { Grip }
        // chamfer from the grip to the top
        cone { <0, 0, GripTop>, GripTopR - 1, <0, 0, TopZ>, TopR + 1 texture { Bakelite } }
        // coloured top, very slightly domed
        intersection {
            cylinder { <0, 0, TopZ>, <0, 0, TopZ - 4>, TopR }
            sphere { <0, 0, 900>, 900 - TopZ + 3 }
            texture {
                pigment { rgb TopColour[Kind] }
                finish { ambient 0 diffuse 0.55 specular 0.15 roughness 0.03 reflection { 0.01, 0.08 fresnel } conserve_energy }
            }
            interior { ior 1.5 }
        }
        // pointer: a cream line on the top and a notch on the flange
        box { <-2.6, 10, TopZ - 3.5>, <2.6, TopR - 4, TopZ + 1> texture { Cream } }
        box { <-2.4, GripBottomR - 2, -14.6>, <2.4, FlangeR - 3, -8> texture { Cream } }
    }
#else
    // Knurled aluminium cap filling the whole image.
    #declare BaseR = 84;
    #declare TopR = 60;
    #declare Height = 56;
    #declare Ridges = 60;
    #declare Aluminium = texture {
        pigment { rgb <0.74, 0.74, 0.76> }
        finish { ambient 0 diffuse 0.5 specular 0.5 roughness 0.02 reflection { 0.2 } metallic }
    }
    union {
        difference {
            cone { <0, 0, 0>, BaseR, <0, 0, -Height>, TopR }
            #for (i, 0, Ridges - 1)
                cylinder { <BaseR + 1.2, 0, 2>, <TopR + 1.2, 0, -Height - 2>, 2.3 rotate z * (360 * i / Ridges) }
            #end
            texture { Aluminium }
        }
        cone { <0, 0, -Height>, TopR - 1, <0, 0, -Height - 4>, TopR - 5 texture { Aluminium } }
        // machined top with fine concentric turning marks
        cylinder {
            <0, 0, -Height - 4>, <0, 0, -Height - 4.5>, TopR - 5
            texture {
                pigment { rgb <0.78, 0.78, 0.80> }
                normal { onion 0.25 scale 1.3 }
                finish { ambient 0 diffuse 0.55 specular 0.6 roughness 0.01 reflection { 0.2 } metallic }
            }
        }
        box { <-2.2, 10, -Height - 5.2>, <2.2, TopR - 10, -Height - 4.2> pigment { rgb 0.01 } finish { ambient 0 diffuse 0.3 } }  // black pointer line
    }
#end
